// The status window and the related-parameters dialog as a user sees them: nothing cut at the
// usual font sizes, a long status text wrapped rather than cut, Enter and Escape in the dialog.
#include "support/WindowLook.h"

#include "datamodel/windows/DatabaseProgressWindow.h"
#include "datamodel/windows/RelatedParametersDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DataWindowLook, TheStatusWindowFitsLongTextsAtTheUsualFontSizes)
{
    // Each usual point size is applied to the application font for one pass, with a new window
    // each time so no size carries over.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        DatabaseProgressWindow window;
        window.setStatusText(QStringLiteral("Please wait, creating the drive data of TVH Power Series "
                                            "software version 2110 (table 12 of 19)..."));
        look::settle(window);
        // Nothing may be clipped once the long text is laid out at that width.
        window.setStatusText(window.StatusLabel->text()); // once shown, at its real width
        EXPECT_EQ(look::clippedControls(window), QStringList());
        look::shoot(window, QStringLiteral("DatabaseProgressWindow-%1pt").arg(points));
        // The size reached with the long text is kept; a short text must not shrink it.
        const QSize grown = window.size();
        window.setStatusText(QStringLiteral("Loading"));
        EXPECT_EQ(window.size(), grown) << "a shorter text does not make the window jump";
    }
}

TEST(DataWindowLook, RelatedParametersNothingIsCutAndEnterAcceptsEscapeCancels)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        RelatedParametersDialog dialog;
        // One row: code, name, old and new setting, two info texts and parameter index 2.
        dialog.Fill(
            {{QStringLiteral("B1-01"), QStringLiteral("Maximum output frequency"), QStringLiteral("50.0 Hz"),
              QStringLiteral("60.0 Hz"), QStringLiteral("-"), QStringLiteral("-"), 2}});
        dialog.show();
        look::settle(dialog);
        EXPECT_EQ(look::clippedControls(dialog), QStringList());
        look::shoot(dialog, QStringLiteral("RelatedParametersDialog-%1pt").arg(points));

        QPushButton* accept = nullptr;
        // The default button is the one Return triggers; if several were default, the last found
        // would be kept.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->isDefault())
                accept = b;
        ASSERT_NE(accept, nullptr) << "a default button for Enter";
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // Return must emit accepted exactly once; the dialog is shown again before Escape, which
        // must emit rejected once.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1);
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    }
}

} // namespace

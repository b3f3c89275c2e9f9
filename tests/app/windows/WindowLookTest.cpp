// The preferences, the access-code dialog and the proxy page as a user sees them: nothing cut at
// the usual font sizes, no size jump between tabs, Enter and Escape, and proxy fields that are
// only editable while a proxy is used.
#include "support/WindowLook.h"

#include "app/PreferencesFixture.h"
#include "app/windows/FactoryAccessDialog.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/PreferencesDialog.h"
#include "app/windows/ProxySettingsPage.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

QPushButton* defaultButton(QWidget& window)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

class AppWindowLook : public PreferencesTest
{
protected:
    ScriptedPrompter prompter;
};

TEST_F(AppWindowLook, PreferencesFitEveryTabWithoutJumping)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        PreferencesDialog window(prefs, update, databases, store, prompter);
        look::settle(window);
        const QSize opened = window.size();
        EXPECT_GE(opened.width(), 821);
        EXPECT_GE(opened.height(), 456);
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        look::eachPage(window, tabs, [&](const QString& page) {
            EXPECT_EQ(look::clippedControls(window), QStringList()) << page.toStdString();
            EXPECT_EQ(window.size(), opened) << "no size jump on" << page.toStdString();
            look::shoot(window, QStringLiteral("PreferencesDialog-%1pt%2").arg(points).arg(page));
        });
        window.hide();
    }
}

TEST_F(AppWindowLook, AccessCodeAndProxyDialogsFit)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        FactoryAccessDialog access({}, prompter, {});
        look::settle(access);
        EXPECT_EQ(look::clippedControls(access), QStringList());
        look::shoot(access, QStringLiteral("FactoryAccessDialog-%1pt").arg(points));
        access.hide();

        WhenModal<QDialog> proxy([&](QDialog* dialog) {
            look::settle(*dialog);
            EXPECT_EQ(look::clippedControls(*dialog), QStringList());
            look::shoot(*dialog, QStringLiteral("ProxySettingsDialog-%1pt").arg(points));
            dialog->reject();
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(proxy.fired());
    }
}

TEST_F(AppWindowLook, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    {
        PreferencesDialog window(prefs, update, databases, store, prompter);
        look::settle(window);
        QPushButton* accept = defaultButton(window);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->objectName(), QStringLiteral("SaveBtn"));
        QSignalSpy accepted(&window, &QDialog::accepted);
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1);
        window.show();
        QSignalSpy rejected(&window, &QDialog::rejected);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    }
    {
        FactoryAccessDialog access({}, prompter, {});
        look::settle(access);
        ASSERT_NE(defaultButton(access), nullptr);
        EXPECT_EQ(defaultButton(access)->objectName(), QStringLiteral("OKBtn"));
        QSignalSpy rejected(&access, &QDialog::rejected);
        QTest::keyClick(&access, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    }
    {
        // Enter on the proxy page accepts it (the port is valid), Escape leaves it.
        bool acceptedByEnter = false;
        WhenModal<QDialog> enter([&](QDialog* dialog) {
            QSignalSpy accepted(dialog, &QDialog::accepted);
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            acceptedByEnter = accepted.count() == 1;
            if (dialog->isVisible())
                dialog->reject();
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(acceptedByEnter);
        bool rejectedByEscape = false;
        WhenModal<QDialog> escape([&](QDialog* dialog) {
            QSignalSpy rejected(dialog, &QDialog::rejected);
            QTest::keyClick(dialog, Qt::Key_Escape);
            rejectedByEscape = rejected.count() == 1;
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(rejectedByEscape);
    }
}

TEST_F(AppWindowLook, ProxyFieldsFollowUseProxyServer)
{
    ProxySettingsPage page(update);
    page.load();
    auto* use = page.findChild<QCheckBox*>(QStringLiteral("UseProxy"));
    const QStringList fields{QStringLiteral("ProxyAddress"), QStringLiteral("ProxyPort"),
                             QStringLiteral("ProxyUser"), QStringLiteral("ProxyPassword")};
    for (bool on : {false, true, false}) {
        use->setChecked(on);
        for (const QString& name : fields)
            EXPECT_EQ(page.findChild<QLineEdit*>(name)->isEnabled(), on) << name.toStdString() << on;
    }
}

} // namespace

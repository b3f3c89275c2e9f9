/*
 * Drives the real Related Parameters dialog through SetParameterValue: a script on A1-01 sets
 * B1-01 and B1-02, and the dialog lists those changes as rows before anything is committed. Accept
 * commits the script's values together with the edited one; Cancel leaves each committed and
 * working value as it was. Because the dialog runs modally, checks and clicks are queued on a
 * timer that waits until it is visible.
 */
#include "datamodel/windows/RelatedParametersDialog.h"

#include "datamodel/ParameterValue.h"
#include "datamodel/ValueFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs f on the dialog once it is shown modally.
void whenShown(RelatedParametersDialog& dialog, std::function<void()> f)
{
    // The timer belongs to the dialog, so it is destroyed with it even if it never fires.
    auto* timer = new QTimer(&dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, timer, f] {
        // Ticks every 10 ms are ignored until the modal dialog is actually visible.
        if (!dialog.isVisible())
            return;
        // Stopping before f runs means f runs only once, even when f closes the dialog.
        timer->stop();
        timer->deleteLater();
        f();
    });
    timer->start();
}

// Returns the header texts in column order.
QStringList headers(const QTableWidget& grid)
{
    QStringList h;
    for (int c = 0; c < grid.columnCount(); ++c)
        h << grid.horizontalHeaderItem(c)->text();
    return h;
}

} // namespace

class RelatedParametersDialogTest : public ValueFixture
{
protected:
    // Base SetUp first, so the parameters go into the emptied drive 1: A1-01 is index 1, B1-01
    // index 2 and B1-02 index 3.
    void SetUp() override
    {
        ValueFixture::SetUp();
        session.ScriptChanges.Dialog = &form;
        edited = &addParameter(QStringLiteral("A1-01"));
        PRM_Rec& freq = addParameter(QStringLiteral("B1-01"));
        // With unit Hz and value 50, B1-01's row reads "50 Hz" under the program setting and "60
        // Hz" under the new one.
        freq.UnitName.Initialise(QStringLiteral("Hz"));
        freq.VAL.Initialise(50);
        PRM_Rec& mode = addParameter(QStringLiteral("B1-02"));
        // B1-02 gets a list of 0 Off and 1 On, so its info columns show the entry names for 0 and
        // 1.
        setEntries(mode, {{QStringLiteral("Off"), 0}, {QStringLiteral("On"), 1}});
        setScript(*edited, {QStringLiteral("SET B1-01.VAL = 60"), QStringLiteral("SET B1-02.VAL = 1")});
    }
    template <typename T> T* child(const char* name) { return form.findChild<T*>(QString::fromLatin1(name)); }

    RelatedParametersDialog form;
    PRM_Rec* edited = nullptr;
};

TEST_F(RelatedParametersDialogTest, ShowsTheChangesAndAcceptCommitsThem)
{
    QStringList seen;
    whenShown(form, [&] {
        auto* grid = child<QTableWidget>("Grid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(headers(*grid), (QStringList{"No.", "Parameter", "Program Setting", "New Setting",
                                               "Info (Program)", "Info (New)", "Index"}));
        EXPECT_TRUE(grid->isColumnHidden(RelatedParametersDialog::ColIndex));
        ASSERT_EQ(grid->rowCount(), 2);
        // Row 1 is B1-02, read across every column including the hidden Index column, which holds
        // its parameter index 3.
        for (int c = 0; c < RelatedParametersDialog::ColumnCount; ++c)
            seen << grid->item(1, c)->text();
        EXPECT_EQ(grid->item(0, RelatedParametersDialog::ColProgram)->text(), QStringLiteral("50 Hz"));
        EXPECT_EQ(grid->item(0, RelatedParametersDialog::ColNew)->text(), QStringLiteral("60 Hz"));
        QTest::mouseClick(child<QPushButton>("AcceptButton"), Qt::LeftButton);
    });
    // Setting 5 on A1-01 runs its script and opens the dialog; the Accept click queued above makes
    // the result SetOk.
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(*edited), 5, true), SetOk);
    EXPECT_EQ(seen, (QStringList{"B1-02", "Name of B1-02", "0", "1", "Off", "On", "3"}));
    EXPECT_EQ(record().Parameters[2].VAL.Committed, 60);
    EXPECT_EQ(record().Parameters[3].VAL.Committed, 1);
    EXPECT_EQ(edited->VAL.Committed, 5);
}

TEST_F(RelatedParametersDialogTest, CancelDiscardsTheChange)
{
    whenShown(form, [&] { QTest::mouseClick(child<QPushButton>("CancelButton"), Qt::LeftButton); });
    // Cancel gives SetRefused, and B1-01 is back at 50 in both committed and working values while
    // A1-01 keeps 0.
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(*edited), 5, true), SetRefused);
    EXPECT_EQ(record().Parameters[2].VAL.Committed, 50);
    EXPECT_EQ(record().Parameters[2].VAL.Working, 50);
    EXPECT_EQ(edited->VAL.Committed, 0);
}

TEST_F(RelatedParametersDialogTest, CaptionTextsAndButtons)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Related Parameters"));
    EXPECT_EQ(
        child<QLabel>("InfoLabel")->text(),
        QStringLiteral("As a result of internal parameter dependencies, the following parameter(s) will be "
                       "set to the 'New Setting' as shown in the table above. Press Accept to continue and "
                       "save proposed changes or Cancel to abort operation."));
    EXPECT_EQ(child<QPushButton>("AcceptButton")->text(), QStringLiteral("&Accept"));
    EXPECT_EQ(child<QPushButton>("AcceptButton")->toolTip(), QStringLiteral("Accept"));
    EXPECT_EQ(child<QPushButton>("CancelButton")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(child<QPushButton>("CancelButton")->toolTip(), QStringLiteral("Discard changes"));

    // The pointer entering the grid brings it to the front.
    auto* grid = child<QTableWidget>("Grid");
    // The label is raised first, so only the enter event can make the grid the last, topmost
    // child.
    child<QLabel>("InfoLabel")->raise();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(grid, &enter);
    EXPECT_EQ(form.children().last(), grid);
}

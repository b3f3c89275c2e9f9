#include "datamodel/windows/DependencyStatusWindow.h"

#include "datamodel/ValueFixture.h"
#include "datamodel/windows/DatabaseProgressWindow.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Records where the status window stands each time a script step moves its bar.
class ObservedStatusWindow : public DependencyStatusWindow
{
public:
    ObservedStatusWindow(DatabaseProgressWindow& ddb, QWidget* mainWindow,
                         std::function<QWidget*()> editDialog)
        : DependencyStatusWindow(ddb, mainWindow, std::move(editDialog)), ddb_(ddb)
    {}
    void setPosition(int position) override
    {
        DependencyStatusWindow::setPosition(position);
        if (position > 0)
            steps.push_back({ddb_.parentWidget(), ddb_.isVisible(), ddb_.ProgressBar1->value()});
    }
    struct Step
    {
        QWidget* parent;
        bool visible;
        int value;
    };
    std::vector<Step> steps;

private:
    DatabaseProgressWindow& ddb_;
};

} // namespace

// Dependency processing on the real status window, started from a visible edit dialog.
class DependencyStatusWindowTest : public ValueFixture
{
protected:
    QWidget mainWindow;
    QWidget editDialog;
};

TEST_F(DependencyStatusWindowTest, ShownOverTheEditDialogWhileTheScriptRunsThenHidden)
{
    DatabaseProgressWindow ddb(&mainWindow);
    ObservedStatusWindow status(ddb, &mainWindow, [this] { return &editDialog; });
    session.ScriptChanges.Window = &status;
    session.ScriptChanges.Progress_Steps = 290;
    editDialog.show();

    PRM_Rec& edited = addParameter(QStringLiteral("A1-01"));
    setScript(edited, {QStringLiteral("CALL B1-01"), QStringLiteral("CALL B1-01")});
    setScript(addParameter(QStringLiteral("B1-01")), {});
    EXPECT_TRUE(ApplyParameterChange(session, record(), indexOf(edited), 1, ApplyShowProgress,
                                     QStringLiteral("Please wait processing A1-01 dependencies...")));

    // Three script texts ran (the script and two calls), each one step over the edit dialog.
    ASSERT_EQ(status.steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(status.steps[i].parent, &editDialog);
        EXPECT_TRUE(status.steps[i].visible);
        EXPECT_EQ(status.steps[i].value, ddb.ProgressBar1->minimum() + i + 1);
    }
    EXPECT_EQ(ddb.ProgressBar1->maximum(), ddb.ProgressBar1->minimum() + 290);
    EXPECT_EQ(ddb.StatusLabel->text(), QStringLiteral("Please wait processing A1-01 dependencies..."));
    // Afterwards: hidden, back to the main window, bar at its start.
    EXPECT_FALSE(ddb.isVisible());
    EXPECT_EQ(ddb.parentWidget(), &mainWindow);
    EXPECT_EQ(ddb.ProgressBar1->value(), ddb.ProgressBar1->minimum());

    // Without a visible edit dialog the window shows over the main window.
    editDialog.hide();
    status.setPopupParent(StatusWindow::PopupParent::EditDialogIfVisible);
    EXPECT_EQ(ddb.parentWidget(), &mainWindow);
}

/*
 * Checks how DriveSetupChange::Apply reconciles the drive identity chosen for drive 1 with its
 * project record, using a table of cases run in one test. Each case queues the prompter's answers,
 * sets whether the control-method change succeeds, and applies a fixed set of link settings. It
 * then compares the record's five identity fields, the change calls made, the dialog texts, the
 * stored link settings and the announcements. Announcements are the project's onlineChanged
 * signals, heard through the fixture, followed by the fixture's hook calls.
 */
#include "drivelink/DriveSetupChange.h"

#include "TransferFixture.h"

#include <QObject>

namespace {

using S = std::vector<std::string>;

class DriveSetupChangeTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        // Points the fixture's identity-change double at this test's project, so its change calls
        // can act on the same record that Apply reads.
        changes.project = &project;
        // Records each onlineChanged emission as "online <drive> <0|1>", so the order and the
        // value of the online flag can be compared as strings.
        QObject::connect(&project, &Project::onlineChanged, [this](int drive, bool online) {
            heard.push_back("online " + std::to_string(drive) + (online ? " 1" : " 0"));
        });
    }
    std::vector<std::string> heard;
};

} // namespace

// The record is on series 1, version 1, rating 1, control method 1, region 1 and offline; each
// case chooses an identity and answers the question, and the link settings always come along.
TEST_F(DriveSetupChangeTest, ChoiceAgainstTheRecord)
{
    // One row of the table: what the record holds before Apply is fixed for every row, so only the
    // choice, the answer and the change outcome vary.
    struct Case
    {
        const char* what;
        ChosenDrive chosen;
        Prompter::Button answer; // NoButton: no question expected
        bool changeOk;           // the control-method change succeeds
        DriveSetupResult result;
        std::array<int, 5> identity; // series, version, rating, control method, region afterwards
        S calls;
        bool failureShown;
        bool online;
        S announced;
    };
    // The full call sequence when the rating differs and all changes succeed: region 1, control
    // method 1, then model 2.
    const S all{"init 1 1", "control 1 1", "model 1 2"};
    const Case cases[] = {
        {"same identity",
         {1, 1, 1, 1, 1},
         Prompter::NoButton,
         true,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 1},
         {},
         false,
         true,
         {"online 1 1"}},
        {"other series",
         {2, 1, 2, 1, 0},
         Prompter::NoButton,
         true,
         DriveSetupResult::RebuildNeeded,
         {2, 1, 2, 1, 0},
         {},
         false,
         true,
         {"online 1 1"}},
        {"other version",
         {1, 2, 1, 2, 2},
         Prompter::NoButton,
         true,
         DriveSetupResult::RebuildNeeded,
         {1, 2, 1, 2, 2},
         {},
         false,
         true,
         {"online 1 1"}},
        {"other rating, Yes",
         {1, 1, 2, 1, 1},
         Prompter::Yes,
         true,
         DriveSetupResult::Kept,
         {1, 1, 2, 1, 1},
         all,
         false,
         true,
         {"online 1 1", "identity 1"}},
        {"other rating, Yes, a change fails",
         {1, 1, 2, 1, 1},
         Prompter::Yes,
         false,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 1},
         {"init 1 1", "control 1 1"},
         true,
         true,
         {"online 1 1"}},
        {"other control method, Yes",
         {1, 1, 1, 2, 1},
         Prompter::Yes,
         true,
         DriveSetupResult::Kept,
         {1, 1, 1, 2, 1},
         {"init 1 1", "control 1 2", "model 1 1"},
         false,
         true,
         {"online 1 1", "identity 1"}},
        {"other region, Yes",
         {1, 1, 1, 1, 2},
         Prompter::Yes,
         true,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 2},
         {"init 1 2", "control 1 1", "model 1 1"},
         false,
         true,
         {"online 1 1", "identity 1"}},
        {"other region, no region chosen",
         {1, 1, 1, 1, 0},
         Prompter::Yes,
         true,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 1},
         {"control 1 1", "model 1 1"},
         false,
         true,
         {"online 1 1"}},
        {"other rating, No",
         {1, 1, 2, 1, 1},
         Prompter::No,
         true,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 1},
         {},
         false,
         true,
         {"online 1 1"}},
        {"other rating, No, a change would fail",
         {1, 1, 2, 1, 1},
         Prompter::No,
         false,
         DriveSetupResult::Kept,
         {1, 1, 1, 1, 1},
         {},
         false,
         true,
         {"online 1 1"}},
        {"other rating, Cancel",
         {1, 1, 2, 1, 1},
         Prompter::Cancel,
         true,
         DriveSetupResult::Cancelled,
         {1, 1, 1, 1, 1},
         {},
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drive_Prm_Array& d = record();
        // Resets the record to the all-1 identity and default link settings on each pass, so no
        // case inherits the state of the case before it.
        d.Series_Index = d.Version_Index = d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
        d.CommSettings = CommSettings{};
        changes.calls.clear();
        changes.controlOk = c.changeOk;
        prompter.boxes.clear();
        heard.clear();
        hooks.calls.clear();
        // The mismatch answer is queued before the Ok for the failure notice, matching the order
        // in which the two dialogs appear.
        if (c.answer != Prompter::NoButton)
            prompter.answer(c.answer);
        if (c.failureShown)
            prompter.answer(Prompter::Ok);
        CommSettings link;
        link.Port_Name = QStringLiteral("COM7");
        link.Station_Address = 12;
        link.Drive_Online = true;

        // Station address 12 and port COM7 must land in the record in every case, while
        // Drive_Online ends true except when the question is cancelled.
        EXPECT_EQ(DriveSetupChange(project, changes, prompter).Apply(1, c.chosen, link), c.result);

        EXPECT_EQ((std::array<int, 5>{d.Series_Index, d.Version_Index, d.Model_Index, d.Control_Method_Index,
                                      d.Init_Mode_Index}),
                  c.identity);
        EXPECT_EQ(changes.calls, c.calls);
        // The expected dialogs are rebuilt from the case: the question only when an answer was
        // queued, and the failure notice after it.
        std::vector<QString> texts;
        if (c.answer != Prompter::NoButton)
            texts.push_back(DriveSetupChange::MismatchQuestion);
        if (c.failureShown)
            texts.push_back(DriveSetupChange::ChangeFailed);
        EXPECT_EQ(prompter.texts(), texts);
        EXPECT_EQ(d.CommSettings.Port_Name, QStringLiteral("COM7"));
        EXPECT_EQ(d.CommSettings.Station_Address, 12);
        EXPECT_EQ(d.CommSettings.Drive_Online, c.online);
        // Signals are listed before hook calls, so a successful Yes expects "online 1 1" followed
        // by "identity 1".
        S announced = heard;
        for (const std::string& h : hooks.calls)
            announced.push_back(h);
        EXPECT_EQ(announced, c.announced);
    }
}

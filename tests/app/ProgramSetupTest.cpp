/*
 * Tests ProgramSetup through the fixture's recording store and test databases. FormCreate loads
 * the preferences fields from the store, FormShow fills the preferences page, and Accept writes
 * the page back. The cases cover the defaults of an empty store and clamping the scan node count
 * to 1..254. They also cover factory mode being off after each start and the case-insensitive
 * choice of the active database. Finally, they check the exact order of Accept's writes, untouched
 * values surviving a round trip, and the update check following the update settings.
 */
#include "app/ProgramSetup.h"

#include "app/PreferencesFixture.h"

using Write = RecordingSettings::Write;

namespace {

// Full store keys the recorded writes carry: one for the program's flags, one for the
// update-notification setting.
const QString Prg = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\PRG");
const QString Notification =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\UpdateNotification");

} // namespace

TEST_F(PreferencesTest, EmptyStoreGivesEveryDefault)
{
    ProgramSetup setup(prefs, update, databases, store);
    prefs.Default_To_Latest_Software = false; // FormCreate must set every field, not rely on these
    prefs.L4 = false;
    prefs.NSC = 3;
    setup.FormCreate();

    // Listing fields by member pointer lets one loop check each default; the index in the failure
    // message is the position in this list.
    const std::vector<std::pair<bool Preferences::*, bool>> expected = {
        {&Preferences::Default_To_Latest_Software, true},
        {&Preferences::L2, false},
        {&Preferences::L3, false},
        {&Preferences::L4, true},
        {&Preferences::L5, false},
        {&Preferences::L6, false},
        {&Preferences::Overview_After_Read, true},
        {&Preferences::Info_After_Load, true},
        {&Preferences::L10, false},
        {&Preferences::L11, false},
        {&Preferences::Show_Scan_Info_Dialog, true},
        {&Preferences::Overview_After_Load, true},
        {&Preferences::L14, true},
        {&Preferences::Factory_Mode_Access, false},
        {&Preferences::L16, false},
        {&Preferences::L17, false},
        {&Preferences::L18, false},
        {&Preferences::L19, false},
        {&Preferences::L20, false},
        {&Preferences::L21, true},
        {&Preferences::Ignore_Comm_Errors, false},
        {&Preferences::L23, false},
        {&Preferences::Show_Startup_Selection, true},
        {&Preferences::Read_All_After_Online, true},
        {&Preferences::L26, true},
        {&Preferences::L27, false},
        {&Preferences::L28, true},
        {&Preferences::L29, true},
        {&Preferences::Edit_Two_Buttons, false},
        {&Preferences::Auto_Update_Check, false},
        {&Preferences::L51, true},
        {&Preferences::L52, false},
        {&Preferences::L53, false},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(prefs.*expected[i].first, expected[i].second) << "flag " << i;
    // An empty store gives 16 scan nodes, no password, and the first database's file as the active
    // one.
    EXPECT_EQ(prefs.NSC, 16);
    EXPECT_EQ(prefs.PW, QString());
    EXPECT_EQ(prefs.ACTIVE_DB, QStringLiteral("PLOX_STD.PLOXDATA"));

    const PreferencesPage page = setup.FormShow();
    EXPECT_EQ(page.scanNodes, QStringLiteral("16"));
    EXPECT_EQ(page.databaseIndex, 1);
    // L9 has no field in the list above; on an empty store its tick starts clear, while L1 follows
    // Default_To_Latest_Software.
    EXPECT_FALSE(page.ticks.at(QStringLiteral("L9")));
    EXPECT_TRUE(page.ticks.at(QStringLiteral("L1")));
}

TEST_F(PreferencesTest, StoredNodeCountIsKeptWithinRange)
{
    // Stored counts below 1 become 1 and those above 254 become 254. Text that is not a whole
    // decimal number, such as "abc" or "$10", falls back to 16.
    const std::vector<std::pair<QString, int>> cases = {{"0", 1},    {"-5", 1},    {"300", 254}, {"abc", 16},
                                                        {"$10", 16}, {"254", 254}, {"1", 1},     {"40", 40}};
    for (const auto& [text, nodes] : cases) {
        put(QStringLiteral("NSC"), text);
        ProgramSetup setup(prefs, update, databases, store);
        setup.FormCreate();
        EXPECT_EQ(prefs.NSC, nodes) << text.toStdString();
        // Setting 99 checks that FormShow copies the loaded count back into the field.
        prefs.NSC = 99;
        EXPECT_EQ(setup.FormShow().scanNodes, QString::number(nodes)) << text.toStdString();
        EXPECT_EQ(prefs.NSC, nodes) << text.toStdString();
    }
}

TEST_F(PreferencesTest, FactoryModeIsOffAfterEveryStart)
{
    // Even with L15 stored as "1", FormCreate turns factory mode off and writes "0" back. L7 "0"
    // checks that the other stored flags still load.
    put(QStringLiteral("L15"), QStringLiteral("1"));
    put(QStringLiteral("L7"), QStringLiteral("0"));
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    EXPECT_FALSE(prefs.Factory_Mode_Access);
    EXPECT_EQ(stored(QStringLiteral("L15")), QStringLiteral("0"));
    EXPECT_FALSE(prefs.Overview_After_Read);
    EXPECT_FALSE(setup.FormShow().ticks.at(QStringLiteral("L15")));
}

TEST_F(PreferencesTest, ActiveDatabaseIsFoundIgnoringCaseAndFallsBackToTheFirst)
{
    ProgramSetup setup(prefs, update, databases, store);
    // databaseIndex is the record's Index. The stored name matches a valid database ignoring case.
    // A missing or empty name, or one naming the database that failed its check, falls back to 1.
    const std::vector<std::pair<QString, int>> cases = {{"custom.ploxdata", 3},
                                                        {"Plox_Std.PloxData", 1},
                                                        {"GONE.PLOXDATA", 1},
                                                        {"BROKEN.PLOXDATA", 1},
                                                        {"", 1}};
    for (const auto& [name, index] : cases) {
        put(QStringLiteral("ACTIVE_DB"), name);
        setup.FormCreate();
        EXPECT_EQ(prefs.ACTIVE_DB, name) << "the field keeps the stored name";
        EXPECT_EQ(setup.FormShow().databaseIndex, index) << name.toStdString();
    }
}

TEST_F(PreferencesTest, WithoutDatabasesNothingIsChosenAndNothingWritten)
{
    // With no databases there is no active name and index 0, and Accept writes no ACTIVE_DB.
    databases.clear();
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    EXPECT_EQ(prefs.ACTIVE_DB, QString());
    PreferencesPage page = setup.FormShow();
    EXPECT_EQ(page.databaseIndex, 0);
    setup.Accept(page);
    EXPECT_EQ(stored(QStringLiteral("ACTIVE_DB")), QStringLiteral("<none>"));
}

TEST_F(PreferencesTest, AcceptWritesEveryValueInOrder)
{
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    PreferencesPage page = setup.FormShow();
    page.ticks[QStringLiteral("L9")] = true;
    page.ticks[QStringLiteral("L15")] = true;
    page.ticks[QStringLiteral("L16")] = true;
    page.ticks[QStringLiteral("L50")] = true;
    page.ticks[QStringLiteral("L51")] = false;
    page.password = QStringLiteral("se;cret");
    page.scanNodes = QStringLiteral("300");
    page.databaseIndex = 3; // the third file: second in the window, after the one that failed
    // Clearing the log leaves only Accept's writes to compare.
    store.writes.clear();
    setup.Accept(page);

    std::vector<Write> expected;
    // The flags go out as "1"/"0" from L1A (the L1 tick) to L30. Next comes UpdateNotification
    // under its own key, then L50..L53, PW as typed (semicolon included), and the third record's
    // file name. NSC is written last, with "300" clamped to "254".
    const char* flags[][2] = {{"L1A", "1"}, {"L2", "0"},  {"L3", "0"},  {"L4", "1"},  {"L5", "0"},
                              {"L6", "0"},  {"L7", "1"},  {"L8", "1"},  {"L9", "1"},  {"L10", "0"},
                              {"L11", "0"}, {"L12", "1"}, {"L13", "1"}, {"L14", "1"}, {"L15", "1"},
                              {"L16", "1"}, {"L17", "0"}, {"L18", "0"}, {"L19", "0"}, {"L20", "0"},
                              {"L21", "1"}, {"L22", "0"}, {"L23", "0"}, {"L24", "1"}, {"L25", "1"},
                              {"L26", "1"}, {"L27", "0"}, {"L28", "1"}, {"L29", "1"}, {"L30", "0"}};
    for (const auto& f : flags)
        expected.emplace_back(Prg, f[0], f[1]);
    expected.emplace_back(Notification, "UpdateNotification", "1");
    expected.emplace_back(Prg, "L50", "1");
    expected.emplace_back(Prg, "L51", "0");
    expected.emplace_back(Prg, "L52", "0");
    expected.emplace_back(Prg, "L53", "0");
    expected.emplace_back(Prg, "PW", "se;cret");
    expected.emplace_back(Prg, "ACTIVE_DB", "CUSTOM.PLOXDATA");
    expected.emplace_back(Prg, "NSC", "254");
    EXPECT_EQ(store.writes, expected);

    // The fields are reloaded from what was written; the node count waits for the next opening.
    EXPECT_TRUE(prefs.Factory_Mode_Access);
    EXPECT_TRUE(prefs.Auto_Update_Check);
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_TRUE(prefs.L16);
    EXPECT_FALSE(prefs.L51);
    EXPECT_EQ(prefs.PW, QStringLiteral("se;cret"));
    EXPECT_EQ(prefs.ACTIVE_DB, QStringLiteral("CUSTOM.PLOXDATA"));
    // NSC stays 16 until FormShow copies the stored 254 into it.
    EXPECT_EQ(prefs.NSC, 16);
    EXPECT_EQ(setup.FormShow().scanNodes, QStringLiteral("254"));
    EXPECT_EQ(prefs.NSC, 254);
}

TEST_F(PreferencesTest, HiddenValuesRoundTripUnchanged)
{
    // Each stored text must come back unchanged after FormCreate, FormShow and Accept with an
    // untouched page, including NSC 42 and a password with a space.
    const std::vector<std::pair<QString, QString>> hidden = {
        {"L2", "1"},  {"L9", "1"},  {"L14", "0"}, {"L16", "1"}, {"L21", "0"},         {"L22", "1"},
        {"L26", "0"}, {"L28", "0"}, {"L51", "0"}, {"L53", "1"}, {"PW", "Top Secret"}, {"NSC", "42"}};
    for (const auto& [name, text] : hidden)
        put(name, text);
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    EXPECT_TRUE(prefs.L28) << "L28 is loaded into its field only by Accept";
    EXPECT_TRUE(prefs.Ignore_Comm_Errors);
    setup.Accept(setup.FormShow());
    for (const auto& [name, text] : hidden)
        EXPECT_EQ(stored(name), text) << name.toStdString();
    // After Accept, L28 holds its stored "0".
    EXPECT_FALSE(prefs.L28);
    EXPECT_EQ(prefs.PW, QStringLiteral("Top Secret"));
}

TEST_F(PreferencesTest, OpeningWritesBackTheLatestSoftwareFlagWhenTheStoreDiffers)
{
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    prefs.Default_To_Latest_Software = false; // as the drive setup window may leave it
    store.writes.clear();
    // The field no longer matches the stored "1", so FormShow writes L1A "0" once. The second
    // FormShow finds them equal and writes nothing.
    EXPECT_FALSE(setup.FormShow().ticks.at(QStringLiteral("L1")));
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0], Write(Prg, "L1A", "0"));
    store.writes.clear();
    setup.FormShow();
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(PreferencesTest, UpdateCheckFollowsTheUpdateSettingNotTheStoredBox)
{
    // The stored L50 is ignored. Auto_Update_Check and the L50 tick come from the update settings,
    // which both FormShow and FormCreate read again.
    put(QStringLiteral("L50"), QStringLiteral("1"));
    ProgramSetup setup(prefs, update, databases, store);
    setup.FormCreate();
    EXPECT_FALSE(prefs.Auto_Update_Check);
    EXPECT_FALSE(setup.FormShow().ticks.at(QStringLiteral("L50")));

    update.Set_AutoUpdate_Check(true);
    EXPECT_TRUE(setup.FormShow().ticks.at(QStringLiteral("L50")));
    setup.FormCreate();
    EXPECT_TRUE(prefs.Auto_Update_Check);
}

TEST_F(PreferencesTest, ScanNodeTextBecomesAWholeNumberInRange)
{
    // Blank text, 0 and negatives give 1, and values above 254 give 254. Text that is not a whole
    // number, or that overflows int, gives no value, unlike the stored count, which falls back to
    // 16.
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {"", 1},
        {" ", 1},
        {"0", 1},
        {"-5", 1},
        {"1", 1},
        {"254", 254},
        {"255", 254},
        {"999", 254},
        {"12", 12},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt}};
    for (const auto& [text, nodes] : cases)
        EXPECT_EQ(ProgramSetup::ScanNodesFromText(text), nodes) << text.toStdString();
}

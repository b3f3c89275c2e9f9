/*
 * Tests SettingsSection, which reads and writes text values under a Path plus a section name
 * through a SettingsBackend. It runs first against the in-memory backend and then against the
 * file-based QSettingsBackend. Integers and booleans are stored as text and parsed back by
 * ParseInteger, so malformed text yields the caller's default. Key and value names compare
 * ignoring case, and failed writes are dropped without a report. The last two tests work together:
 * one starts this test binary again, filtered to run only the helper, which writes the value the
 * first then reads back.
 */
#include "datamodel/SettingsSection.h"

#include "platform/SettingsBackend.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

// ParseInteger returns false rather than a partial result. Leading blanks are skipped, but
// trailing blanks, fractions, stray letters and full-width digits are rejected. A $, x, X or 0x
// prefix marks hexadecimal, which may carry a sign and up to eight digits and wraps into the
// signed 32-bit range: $FFFFFFFF gives -1, while $100000000 fails. Decimal text must fit an int,
// so 2147483648 fails.
TEST(SettingsSection, ParseIntegerTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"  12", true, 12},
        {"12 ", false, 0},
        {"12a", false, 0},
        {"-5", true, -5},
        {"+7", true, 7},
        {"$10", true, 16},
        {"x10", true, 16},
        {"X1f", true, 31},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1.5", false, 0},
        {"１２", false, 0},
    };
    // v is only compared when parsing succeeds; the failure cases expect nothing about it.
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(SettingsSection::ParseInteger(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(SettingsSection, ReadsGiveDefaultsAndParse)
{
    MemorySettingsBackend store;
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");

    // Nothing has been written yet, so each read returns the default the caller passed.
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("Missing"), true));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PRG"), QStringLiteral("Missing"), 42), 42);
    EXPECT_EQ(reg.ReadString(QStringLiteral("PRG"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));

    struct Case
    {
        const char* stored;
        bool asBool; // with default true where the text is no number
        int asInt;   // with default -99
    };
    // The expectations make ReadBool follow the parsed number: 2 and 1 give true, 0 and -1 give
    // false. Text that ParseInteger rejects, such as abc or 12 with its trailing blank, gives each
    // reader its own default.
    const Case cases[] = {{"2", true, 2},     {"0", false, 0},   {"-1", false, -1}, {"abc", true, -99},
                          {"12 ", true, -99}, {"$10", true, 16}, {"1", true, 1}};
    for (const Case& c : cases) {
        // Each case overwrites the same value, so every read sees only the current text.
        reg.WriteString(QStringLiteral("PRG"), QStringLiteral("V"), QString::fromUtf8(c.stored));
        EXPECT_EQ(reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("V"), true), c.asBool) << c.stored;
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("PRG"), QStringLiteral("V"), -99), c.asInt) << c.stored;
    }
}

TEST(SettingsSection, WritesAsTextAndNamesIgnoreCase)
{
    MemorySettingsBackend store;
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\COMM\\");
    reg.WriteBool(QStringLiteral("SERIAL"), QStringLiteral("Echo"), true);
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("Node"), -31);
    // The boolean is stored as the text 1 under a key built from the current-user root, the Path
    // and the section, and the lower-case name still finds Echo.
    EXPECT_EQ(store.value(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\COMM\\SERIAL"),
                          QStringLiteral("echo")),
              QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("serial"), QStringLiteral("NODE"), {}), QStringLiteral("-31"));

    // A Path with and without its final backslash is the same key.
    SettingsSection other(store);
    other.Path = QStringLiteral("software\\tervane\\plox\\comm");
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Serial"), QStringLiteral("Node"), 0), -31);

    // The local-machine root is another tree.
    other.setRoot(rHKEY_LOCAL_MACHINE);
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Serial"), QStringLiteral("Node"), 0), 0);
}

TEST(SettingsSection, OpenSectionDoesNotCreate)
{
    MemorySettingsBackend store;
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX");
    reg.Section = QStringLiteral("TREND");
    // A missing section opens as false, and the second call failing too shows the first did not
    // create it; only writing a value under the section makes it openable.
    EXPECT_FALSE(reg.OpenSection());
    EXPECT_FALSE(reg.OpenSection());
    reg.WriteString(QStringLiteral("TREND"), QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_TRUE(reg.OpenSection());
    reg.CloseSection();
}

TEST(SettingsSection, FailedWritesAreIgnored)
{
    MemorySettingsBackend store;
    // The backend refuses every write, WriteInteger reports nothing, and the later read falls back
    // to its default of 7.
    store.failWrites = true;
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX");
    reg.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 5);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 7), 7);
}

TEST(QSettingsBackend, FileStoreKeepsTextsAndIgnoresCase)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("settings.ini"));
    {
        // The writer lives in its own block, so it is destroyed before a second backend opens the
        // same file; the reads below must therefore come from the file.
        QSettingsBackend store(file);
        SettingsSection reg(store);
        reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
        // Commas, semicolons and an equals sign have meaning in ini-style files, so this value
        // checks that they come back unchanged.
        reg.WriteString(QStringLiteral("OpenFile"), QStringLiteral("FileName"), QStringLiteral("a, b; c=d"));
        reg.WriteBool(QStringLiteral("OpenFile"), QStringLiteral("Active"), true);
        // An empty string is a stored value, so reading it returns empty, not the default x.
        reg.WriteString(QStringLiteral("PRG"), QStringLiteral("Empty"), QString());
    }
    QSettingsBackend store(file);
    SettingsSection reg(store);
    // Forward slashes and lower case reach the same key that was written with backslashes.
    reg.Path = QStringLiteral("software/tervane/plox/setup");
    EXPECT_EQ(reg.ReadString(QStringLiteral("OPENFILE"), QStringLiteral("filename"), {}),
              QStringLiteral("a, b; c=d"));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("openfile"), QStringLiteral("ACTIVE"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("PRG"), QStringLiteral("Empty"), QStringLiteral("x")), QString());
    // Writing under another spelling replaces the stored value instead of adding a second one.
    reg.WriteBool(QStringLiteral("openfile"), QStringLiteral("active"), false);
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("OpenFile"), QStringLiteral("Active"), true));
    // OpenSection finds a section in the file ignoring case and reports false for one never
    // written.
    reg.Section = QStringLiteral("OPENFILE");
    EXPECT_TRUE(reg.OpenSection());
    reg.Section = QStringLiteral("Nothing");
    EXPECT_FALSE(reg.OpenSection());
}

TEST(QSettingsBackend, ReadsWhatAnotherProcessWrote)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("settings.ini"));
    QSettingsBackend store(file);
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
    // This read happens before the other process writes, so a backend that kept this answer cached
    // would fail the final read.
    EXPECT_EQ(reg.ReadString(QStringLiteral("OpenFile"), QStringLiteral("FileName"), QStringLiteral("none")),
              QStringLiteral("none"));

    // Another process (a second program instance) writes the hand-over value.
    const QString exe = QCoreApplication::applicationFilePath();
    // The child is this same test program, limited by the gtest filter to the helper test below.
    // The settings file path reaches it only through the environment variable.
    QProcess other;
    other.setProcessEnvironment([&] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVANEL_TEST_WRITE_SETTINGS"), file);
        return env;
    }());
    other.start(exe, {QStringLiteral("--gtest_filter=QSettingsBackendHelper.WriteForOtherProcess")});
    // Waits up to 30 seconds; a nonzero exit prints the child's output to show which of its checks
    // failed.
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();

    EXPECT_EQ(reg.ReadString(QStringLiteral("OpenFile"), QStringLiteral("FileName"), QStringLiteral("none")),
              QStringLiteral("C:\\Projects\\pump 1.PLOXProj"));
}

// Runs only as the helper process of the test above.
TEST(QSettingsBackendHelper, WriteForOtherProcess)
{
    const QString file = qEnvironmentVariable("CORVANEL_TEST_WRITE_SETTINGS");
    // Without the variable this is an ordinary test run, so the helper skips instead of writing
    // anything.
    if (file.isEmpty())
        GTEST_SKIP() << "helper for ReadsWhatAnotherProcessWrote";
    QSettingsBackend store(file);
    SettingsSection reg(store);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
    reg.WriteString(QStringLiteral("OpenFile"), QStringLiteral("FileName"),
                    QStringLiteral("C:\\Projects\\pump 1.PLOXProj"));
}

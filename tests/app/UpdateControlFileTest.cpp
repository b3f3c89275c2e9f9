/*
 * Checks the update control-file parser, the file-name rules it depends on, and the comparison of
 * update versions. Two helpers build the INI-like control text: a mandatory `[update]` head and
 * numbered `[fileN]` sections. Tables of cases then record which names pass
 * `UpdateFileName::isValid`, which names resolve inside a program folder, and which texts
 * `UpdateControlFile::parse` accepts. Every refused text must also leave a non-empty error
 * message.
 */
#include "app/UpdateControlFile.h"

#include "app/UpdateFileName.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Default sha256 value for file sections: 64 lowercase hex digits, the length and alphabet the
// parser requires. The sample fixture's first file must carry this same digest, because its
// `toHex()` is compared with it.
const QByteArray Hash = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";

// The head the parser insists on seeing first. The default version is a four-part dotted number
// that the parser accepts.
QByteArray head(const char* version = "0.1.0.3")
{
    return QByteArray("[update]\nformat=1\nversion=") + version + "\n";
}

// `n` must count up from 1 with no gap across sections, as the "file sections skip a number" case
// shows. Size and digest default to a valid pair.
QByteArray fileSection(int n, const QByteArray& name, const QByteArray& size = "5",
                       const QByteArray& sha = Hash)
{
    return "[file" + QByteArray::number(n) + "]\nname=" + name + "\nsize=" + size + "\nsha256=" + sha + "\n";
}

} // namespace

TEST(UpdateFileName, PlainRelativeNamesOnly)
{
    // A single segment of exactly `MaxSegmentLength` characters is accepted. One more character
    // must be refused.
    const QString longest(UpdateFileName::MaxSegmentLength, QLatin1Char('a'));
    QString longestPath;
    // Grows "a", "a/a", "a/a/a"… while two more characters still fit. With a `MaxLength` of 10 it
    // stops at "a/a/a/a/a" (9 characters), and the next step widens the first segment to "aa",
    // giving 10.
    while (longestPath.size() + 2 <= UpdateFileName::MaxLength)
        longestPath += longestPath.isEmpty() ? QStringLiteral("a") : QStringLiteral("/a");
    if (longestPath.size() < UpdateFileName::MaxLength)
        longestPath.replace(0, 1, QStringLiteral("aa"));
    // The path must sit exactly at the limit so that appending "/a" is just over it.
    ASSERT_EQ(longestPath.size(), UpdateFileName::MaxLength);

    // Spaces, hyphens, underscores and dots inside a segment are allowed. A leading dot, hyphen or
    // space is refused, as is a trailing dot or space, an empty segment, a backslash, a drive
    // colon, a tab, non-ASCII text or a NUL.
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("PLOX_STD.PLOXDATA"), true},
        {QStringLiteral("help/Welcome.htm"), true},
        {QStringLiteral("Read Me 2.txt"), true},
        {QStringLiteral("a-b_c.d"), true},
        {QStringLiteral("x"), true},
        {longest, true},
        {longest + QLatin1Char('a'), false},
        {longestPath, true},
        {longestPath + QStringLiteral("/a"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/../x"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("/etc/x"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral(".x"), false},
        {QStringLiteral("a/.x"), false},
        {QStringLiteral("-x"), false},
        {QStringLiteral("a/-x"), false},
        {QStringLiteral(" x"), false},
        {QStringLiteral("x."), false},
        {QStringLiteral("x "), false},
        {QStringLiteral(""), false},
        {QStringLiteral("a//b"), false},
        {QStringLiteral("a/"), false},
        {QStringLiteral("C:x"), false},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("caf\u00e9"), false},
        {QString(QChar(0)) + QStringLiteral("x"), false},
    };
    // The name is streamed so a failure shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFileName::isValid(c.name), c.valid) << c.name.toStdString();
}

// `resolve` joins a relative name to a folder and returns an empty string when the result would
// leave the folder or pass through a symbolic link.
TEST(UpdateFileName, ResolvesInsideTheProgramFolderAndRefusesLinks)
{
    TempFolder outside;
    TempFolder program;
    QDir(program.path()).mkpath(QStringLiteral("help"));
    // A link to a folder outside the program folder; any name resolved through it must be refused.
    ASSERT_TRUE(QFile::link(outside.path(), program.file(QStringLiteral("linked"))));
    // A link to a file path outside; the target file is never created.
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("x")), program.file(QStringLiteral("file-link"))));

    EXPECT_EQ(UpdateFileName::resolve(program.path(), QStringLiteral("help/Welcome.htm")),
              program.file(QStringLiteral("help/Welcome.htm")));
    // A trailing slash on the folder gives the same path, and a name under a folder that does not
    // exist yet still resolves.
    EXPECT_EQ(UpdateFileName::resolve(program.path() + QLatin1Char('/'), QStringLiteral("new/a.txt")),
              program.file(QStringLiteral("new/a.txt")));
    EXPECT_EQ(UpdateFileName::resolve(program.path(), QStringLiteral("linked/x")), QString());
    EXPECT_EQ(UpdateFileName::resolve(program.path(), QStringLiteral("file-link")), QString());
    EXPECT_EQ(UpdateFileName::resolve(program.path(), QStringLiteral("../x")), QString());
    // The program folder itself being a link is refused too.
    EXPECT_EQ(UpdateFileName::resolve(program.file(QStringLiteral("linked")), QStringLiteral("x")),
              QString());
}

TEST(UpdateControlFile, ReadsTheSampleWithItsFilesInOrder)
{
    // `CORVANEL_SOURCE_DIR` is a build-time macro pointing at the source tree.
    QFile sample(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/update/control.inf"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    UpdateControlFile control;
    QString error;
    ASSERT_TRUE(UpdateControlFile::parse(sample.readAll(), &control, &error)) << error.toStdString();
    EXPECT_EQ(control.version, QStringLiteral("0.1.0.3"));
    EXPECT_EQ(control.whatsNew, QStringLiteral("whatsnew.txt"));
    EXPECT_EQ(control.eula, QStringLiteral("license.txt"));
    // The second file's size of 0 shows an empty file is allowed.
    ASSERT_EQ(control.files.size(), 2u);
    EXPECT_EQ(control.files[0].name, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_EQ(control.files[0].size, 5);
    EXPECT_EQ(control.files[0].sha256.toHex(), Hash);
    EXPECT_EQ(control.files[1].name, QStringLiteral("help/Welcome.htm"));
    EXPECT_EQ(control.files[1].size, 0);
}

TEST(UpdateControlFile, RefusesWhatItDoesNotUnderstand)
{
    // The largest size must parse and one more must not; the same pattern is used for file count
    // and byte length.
    const QByteArray maxSize = QByteArray::number(UpdateControlFile::MaxFileSize);
    const QByteArray overSize = QByteArray::number(UpdateControlFile::MaxFileSize + 1);
    QByteArray maxFiles = head(), overFiles = head();
    // Builds exactly `MaxFiles` valid sections named f1…fN, each of size 1.
    for (int i = 1; i <= UpdateControlFile::MaxFiles; ++i)
        maxFiles += "[file" + QByteArray::number(i) + "]\nname=f" + QByteArray::number(i) +
                    "\nsize=1\nsha256=" + Hash + "\n";
    overFiles = maxFiles + fileSection(UpdateControlFile::MaxFiles + 1, "extra");
    // A trailing comment padded with 'x' so the text is exactly `MaxBytes` long. With the default
    // head of 34 bytes plus "; ", that is 36 bytes followed by `MaxBytes − 36` 'x' characters,
    // with no final newline.
    QByteArray atLimit = head() + "; ";
    atLimit += QByteArray(UpdateControlFile::MaxBytes - atLimit.size(), 'x');
    const QByteArray overLimit = atLimit + "x";

    // The second case shows a UTF-8 BOM, '#' comments, CR LF line ends, blanks around key and
    // value, and a one-part version are all accepted.
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"no files", head(), true},
        {"CR LF, BOM, comments", "\xEF\xBB\xBF# c\r\n[update]\r\nformat=1\r\n version = 2 \r\n", true},
        {"largest size", head() + fileSection(1, "a", maxSize), true},
        {"size one beyond", head() + fileSection(1, "a", overSize), false},
        {"most files", maxFiles, true},
        {"one file too many", overFiles, false},
        {"exactly 64 KiB", atLimit, true},
        {"one byte beyond 64 KiB", overLimit, false},
        {"empty", "", false},
        {"not UTF-8", head() + "; \xff\n", false},
        {"no [update] first", fileSection(1, "a") + head(), false},
        {"format 2", "[update]\nformat=2\nversion=1\n", false},
        {"no format", "[update]\nversion=1\n", false},
        {"no version", "[update]\nformat=1\n", false},
        {"version with letters", head("1.2b"), false},
        {"version with five parts", head("1.2.3.4.5"), false},
        {"version part too long", head("1234567"), false},
        {"empty version part", head("1..2"), false},
        {"unknown key", head() + "color=red\n", false},
        {"key twice", head() + "version=2\n", false},
        {"line without =", head() + "version\n", false},
        {"value before a section", "format=1\n" + head(), false},
        {"file sections skip a number", head() + fileSection(2, "a"), false},
        {"file without sha256", head() + "[file1]\nname=a\nsize=1\n", false},
        {"negative size", head() + fileSection(1, "a", "-1"), false},
        {"size with blank inside", head() + fileSection(1, "a", "1 0"), false},
        {"short sha256", head() + fileSection(1, "a", "5", Hash.left(63)), false},
        {"sha256 not hex", head() + fileSection(1, "a", "5", Hash.left(63) + "g"), false},
        {"same name twice, other case", head() + fileSection(1, "A.txt") + fileSection(2, "a.TXT"), false},
        {"name is another's folder", head() + fileSection(1, "help") + fileSection(2, "help/x"), false},
        {"name ../x", head() + fileSection(1, "../x"), false},
        {"name /etc/x", head() + fileSection(1, "/etc/x"), false},
        {"name a\\b", head() + fileSection(1, "a\\b"), false},
        {"name .x", head() + fileSection(1, ".x"), false},
        {"name -x", head() + fileSection(1, "-x"), false},
        {"what's-new name ../x", head() + "whatsnew=../x\n", false},
        {"license name /etc/passwd", head() + "eula=/etc/passwd\n", false},
        {"unknown section", head() + "[other]\n", false},
        {"bad header", head() + "[file1\n", false},
    };
    // A fresh `control` and `error` for each case, so no state carries over between cases.
    for (const auto& c : cases) {
        UpdateControlFile control;
        QString error;
        const bool ok = UpdateControlFile::parse(c.bytes, &control, &error);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << error.toStdString();
        if (!ok) {
            // A refusal must always explain itself.
            EXPECT_FALSE(error.isEmpty()) << c.what;
        }
    }
}

TEST(UpdateControlFile, VersionsCompareByNumberNotByText)
{
    const struct
    {
        const char *a, *b;
        int order;
    } cases[] = {
        {"0.1.0.2", "0.1.0.2", 0}, {"0.1.0.10", "0.1.0.9", 1}, {"0.1", "0.1.0.0", 0},
        {"1", "0.9.9.9", 1},       {"0.1.0.2", "0.1.1", -1},   {"999999", "999998", 1},
    };
    for (const auto& c : cases) {
        bool ok = false;
        const int r = CompareUpdateVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b), &ok);
        EXPECT_TRUE(ok) << c.a << " " << c.b;
        // `(r > 0) - (r < 0)` reduces any magnitude to -1, 0 or 1, so only the sign is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.order) << c.a << " " << c.b;
    }
    // `ok` starts true so the test sees the call clear it for the non-numeric part "x".
    bool ok = true;
    CompareUpdateVersions(QStringLiteral("1.x"), QStringLiteral("1"), &ok);
    EXPECT_FALSE(ok);
}

/*
 * Validates an update control file and compares dotted version numbers. parse() checks the size
 * and UTF-8, splits the text into sections of key and value pairs, and checks the [update] head:
 * its keys, format, version and optional text names. It then checks each numbered [fileN]
 * section's name, size and SHA-256, and finally clashes between file names and folder names. The
 * first error stops parsing with a message, and *out is written only when everything passed.
 */
#include "app/UpdateControlFile.h"

#include "app/UpdateFileName.h"

#include <QSet>
#include <QStringConverter>
#include <QStringList>

namespace {

// Accepts one to MaxVersionParts pieces, each of one to six decimal digits, so a value stays below
// 1000000 and cannot overflow an int. "2.10.3" gives {2, 10, 3}, while "2..3", "v2" and "-1" fail.
// On failure parts may hold the pieces read so far.
bool parseVersion(const QString& text, std::vector<int>* parts)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (text.isEmpty() || pieces.size() > UpdateControlFile::MaxVersionParts)
        return false;
    parts->clear();
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || piece.size() > 6)
            return false;
        int value = 0;
        for (QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // Only digits get here, so no sign is possible.
            value = value * 10 + (c.unicode() - '0');
        }
        parts->push_back(value);
    }
    return true;
}

// At most twelve digits keeps the value below 10^12, well within qint64, before the MaxFileSize
// limit; *size is left alone on failure.
bool parseSize(const QString& text, qint64* size)
{
    if (text.isEmpty() || text.size() > 12)
        return false;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > UpdateControlFile::MaxFileSize)
        return false;
    *size = value;
    return true;
}

// Exactly 64 hexadecimal digits of either case, which decode to the 32 bytes checked below.
bool parseSha256(const QString& text, QByteArray* digest)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    *digest = QByteArray::fromHex(text.toLatin1());
    return digest->size() == 32;
}

// Collects one section's keys; each key at most once.
struct Section
{
    // The text between the brackets, untrimmed, so "[ update ]" is named " update " and fails as a
    // head.
    QString name;
    // The header's line, used in the file-numbering message.
    int line = 0;
    std::vector<std::pair<QString, QString>> values;

    const QString* find(const QString& key) const
    {
        for (const auto& [k, v] : values)
            if (k == key)
                return &v;
        return nullptr;
    }
};

// Stores the message when a target is given and returns false, so callers can write return
// fail(...).
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Reports the first key that is not allowed; a missing required key is left for the caller to
// check.
bool checkKeys(const Section& s, std::initializer_list<const char*> allowed, QString* error)
{
    for (const auto& [key, value] : s.values) {
        bool known = false;
        for (const char* a : allowed)
            known = known || key == QLatin1String(a);
        if (!known)
            return fail(error, QStringLiteral("unknown key \"%1\" in [%2]").arg(key, s.name));
    }
    return true;
}

} // namespace

bool IsValidUpdateVersion(const QString& version)
{
    std::vector<int> parts;
    return parseVersion(version, &parts);
}

// Compares piece by piece as numbers, with missing pieces counting as 0: "1.2" equals "1.2.0", and
// "1.10" against "1.9" gives 1. When either text is invalid it returns 0 with *ok false, so 0
// alone does not mean equal.
int CompareUpdateVersions(const QString& a, const QString& b, bool* ok)
{
    std::vector<int> pa, pb;
    const bool valid = parseVersion(a, &pa) && parseVersion(b, &pb);
    if (ok)
        *ok = valid;
    if (!valid)
        return 0;
    const size_t n = std::max(pa.size(), pb.size());
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

bool UpdateControlFile::parse(const QByteArray& bytes, UpdateControlFile* out, QString* error)
{
    if (bytes.size() > MaxBytes)
        return fail(error, QStringLiteral("control file larger than %1 bytes").arg(MaxBytes));
    // Stateless decoding of the whole buffer; any invalid sequence sets the error.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return fail(error, QStringLiteral("control file is not UTF-8"));
    // A leading byte order mark is dropped.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<Section> sections;
    // Splitting on '\n' and dropping a trailing '\r' accepts both line endings; messages give
    // one-based line numbers.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with ';' or '#' are skipped.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int number = i + 1;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // "[]" is refused by the length check.
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                return fail(error, QStringLiteral("line %1: bad section header").arg(number));
            sections.push_back({trimmed.mid(1, trimmed.size() - 2), number, {}});
            continue;
        }
        if (sections.empty())
            return fail(error, QStringLiteral("line %1: value outside a section").arg(number));
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // Refuses a line with no '=' or an empty key. Only the first '=' splits, so a value may
        // contain '=', and a value may be empty.
        if (eq <= 0)
            return fail(error, QStringLiteral("line %1: expected key=value").arg(number));
        const QString key = trimmed.left(eq).trimmed();
        const QString value = trimmed.mid(eq + 1).trimmed();
        Section& s = sections.back();
        // A key repeated within one section fails; the same key in different sections is fine.
        if (s.find(key))
            return fail(error, QStringLiteral("line %1: \"%2\" given twice").arg(number).arg(key));
        s.values.emplace_back(key, value);
    }

    // Also fails for a text with no sections at all.
    if (sections.empty() || sections.front().name != QLatin1String("update"))
        return fail(error, QStringLiteral("the first section must be [update]"));
    const Section& head = sections.front();
    if (!checkKeys(head, {"format", "version", "whatsnew", "eula"}, error))
        return false;
    const QString* format = head.find(QStringLiteral("format"));
    // Compared as text, so a spelling of the number with a leading zero does not match.
    if (!format || *format != QString::number(Format))
        return fail(error, QStringLiteral("unsupported format"));
    const QString* version = head.find(QStringLiteral("version"));
    if (!version || !IsValidUpdateVersion(*version))
        return fail(error, QStringLiteral("missing or bad version"));

    UpdateControlFile result;
    result.version = *version;
    // Both names are optional; a name that is given must be a valid file name. The key's first
    // letter picks the field it fills.
    for (const char* key : {"whatsnew", "eula"}) {
        const QString* name = head.find(QLatin1String(key));
        if (!name)
            continue;
        if (!UpdateFileName::isValid(*name))
            return fail(error, QStringLiteral("bad name \"%1\"").arg(*name));
        (key[0] == 'w' ? result.whatsNew : result.eula) = *name;
    }

    // The [update] head is always present here, so the subtraction cannot wrap; only file sections
    // count.
    if (sections.size() - 1 > size_t(MaxFiles))
        return fail(error, QStringLiteral("more than %1 files").arg(MaxFiles));
    QSet<QString> seen;
    for (size_t i = 1; i < sections.size(); ++i) {
        const Section& s = sections[i];
        // Files must be numbered from 1 with no gaps: [file1] followed by [file3] fails at the
        // second with "expected [file2]".
        if (s.name != QStringLiteral("file%1").arg(i))
            return fail(error, QStringLiteral("line %1: expected [file%2]").arg(s.line).arg(i));
        if (!checkKeys(s, {"name", "size", "sha256"}, error))
            return false;
        const QString* name = s.find(QStringLiteral("name"));
        const QString* size = s.find(QStringLiteral("size"));
        const QString* sha = s.find(QStringLiteral("sha256"));
        if (!name || !size || !sha)
            return fail(error, QStringLiteral("[%1] needs name, size and sha256").arg(s.name));
        if (!UpdateFileName::isValid(*name))
            return fail(error, QStringLiteral("bad name \"%1\"").arg(*name));
        // One file, one entry, even where the file system ignores letter case.
        const QString folded = name->toLower();
        // Compared in lower case, so "Tool.dll" and "tool.dll" clash.
        if (seen.contains(folded))
            return fail(error, QStringLiteral("\"%1\" listed twice").arg(*name));
        seen.insert(folded);
        UpdateFileEntry entry;
        entry.name = *name;
        if (!parseSize(*size, &entry.size))
            return fail(error, QStringLiteral("bad size of \"%1\"").arg(*name));
        if (!parseSha256(*sha, &entry.sha256))
            return fail(error, QStringLiteral("bad sha256 of \"%1\"").arg(*name));
        result.files.push_back(std::move(entry));
    }
    // A name that is another name's folder could not be installed beside it.
    for (const UpdateFileEntry& entry : result.files) {
        const QString folded = entry.name.toLower();
        // Each folder prefix before a slash is checked against every file name: "bin" listed
        // together with "bin/tool.dll" fails.
        for (int slash = folded.indexOf(QLatin1Char('/')); slash > 0;
             slash = folded.indexOf(QLatin1Char('/'), slash + 1))
            if (seen.contains(folded.left(slash)))
                return fail(error, QStringLiteral("\"%1\" is also a folder").arg(entry.name.left(slash)));
    }
    *out = std::move(result);
    return true;
}

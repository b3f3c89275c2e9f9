/*
 * Reads and writes text settings through a backend, under a key built from the root, Path and a
 * section name. Flags and numbers are written as decimal text and read back through ParseInteger,
 * which also accepts hexadecimal forms. Any missing or unparsable value yields the caller's
 * default. OpenSection only records whether the key exists; each read and write takes its own
 * section argument and never checks that state.
 */
#include "datamodel/SettingsSection.h"

#include "platform/SettingsBackend.h"

#include <limits>

SettingsSection::SettingsSection(SettingsBackend& backend) : backend_(backend) {}

QString SettingsSection::keyFor(const QString& section) const
{
    // Any root other than rHKEY_CURRENT_USER maps to HKEY_LOCAL_MACHINE; for example, Path "App"
    // with section "Main" gives HKEY_CURRENT_USER\App\Main.
    const QString root = root_ == rHKEY_CURRENT_USER ? QStringLiteral("HKEY_CURRENT_USER")
                                                     : QStringLiteral("HKEY_LOCAL_MACHINE");
    // Separators are folded by the backend, so a Path with or without its final backslash
    // addresses the same key.
    return root + QLatin1Char('\\') + Path + QLatin1Char('\\') + section;
}

bool SettingsSection::OpenSection()
{
    // The result is only remembered here; no read or write depends on it.
    sectionOpen_ = backend_.keyExists(keyFor(Section));
    return sectionOpen_;
}

void SettingsSection::CloseSection()
{
    sectionOpen_ = false;
}

bool SettingsSection::ParseInteger(const QString& text, int* value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Prefixes come after the sign, so "-$10" reads as -16 and "$-10" fails at the '-'.
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, fails.
    if (i >= n)
        return false;
    // Hexadecimal may use all 32 bits ($FFFFFFFF is -1); decimal must fit the signed range.
    const qint64 limit =
        base == 16 ? 0xFFFFFFFFLL : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the magnitude never grows past the limit and qint64 cannot
        // overflow.
        if (magnitude > limit)
            return false;
    }
    qint64 result = negative ? -magnitude : magnitude;
    // Hexadecimal keeps the low 32 bits as a signed int: "$80000000" gives -2147483648 and "-$1"
    // gives -1.
    if (base == 16)
        result = static_cast<qint32>(static_cast<quint32>(result & 0xFFFFFFFFLL));
    // A null pointer only validates the text.
    if (value)
        *value = static_cast<int>(result);
    return true;
}

bool SettingsSection::ReadBool(const QString& section, const QString& name, bool defaultValue) const
{
    int n = 0;
    const auto text = backend_.value(keyFor(section), name);
    if (!text || !ParseInteger(*text, &n))
        return defaultValue;
    // Only positive numbers count as true, so "-1" and "$FFFFFFFF" read as false and "2" as true.
    return n > 0;
}

int SettingsSection::ReadInteger(const QString& section, const QString& name, int defaultValue) const
{
    int n = 0;
    const auto text = backend_.value(keyFor(section), name);
    if (!text || !ParseInteger(*text, &n))
        return defaultValue;
    return n;
}

QString SettingsSection::ReadString(const QString& section, const QString& name,
                                    const QString& defaultValue) const
{
    const auto text = backend_.value(keyFor(section), name);
    // Stored text is returned as it is, even when empty; the default is used only when the value
    // is absent.
    return text ? *text : defaultValue;
}

void SettingsSection::WriteBool(const QString& section, const QString& name, bool value)
{
    backend_.setValue(keyFor(section), name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsSection::WriteInteger(const QString& section, const QString& name, int value)
{
    backend_.setValue(keyFor(section), name, QString::number(value));
}

void SettingsSection::WriteString(const QString& section, const QString& name, const QString& value)
{
    backend_.setValue(keyFor(section), name, value);
}

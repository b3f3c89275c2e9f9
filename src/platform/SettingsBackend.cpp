/*
 * Stores named text values below key paths in two ways: QSettingsBackend uses QSettings, and
 * MemorySettingsBackend keeps a nested map under lower-cased keys. QSettingsBackend uses the
 * native store with one QSettings object per root, or one INI file where the root is the first
 * group. Both treat a path without an HKEY_ root as below HKEY_CURRENT_USER. QSettingsBackend
 * matches stored spellings ignoring case and syncs before each access and after each write.
 */
#include "platform/SettingsBackend.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

QStringList SettingsBackend::splitKey(const QString& key)
{
    // Runs of backslashes and slashes count as one separator, so "\A//B\" gives ["A", "B"].
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    return key.split(separators, Qt::SkipEmptyParts);
}

// --- QSettingsBackend ---------------------------------------------------------------------

QSettingsBackend::QSettingsBackend()
{
#ifndef Q_OS_WIN
    // Off Windows an INI file is always used; on Windows iniFile_ stays empty, which makes
    // settingsFor open the native store.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    iniFile_ = folder + QStringLiteral("/Tervane/PLOX.ini");
#endif
}

QSettingsBackend::QSettingsBackend(const QString& iniFile) : iniFile_(iniFile) {}

QSettingsBackend::~QSettingsBackend() = default;

QString QSettingsBackend::fileName() const
{
    return iniFile_;
}

QSettings& QSettingsBackend::settingsFor(const QString& root)
{
    // Roots are cached upper-cased, so any spelling of a root shares one QSettings object; in INI
    // mode each root still gets its own object on the same file.
    const QString rootKey = root.toUpper();
    auto it = byRoot_.find(rootKey);
    if (it == byRoot_.end()) {
        std::unique_ptr<QSettings> s;
        if (iniFile_.isEmpty())
            s = std::make_unique<QSettings>(rootKey + QLatin1Char('\\'), QSettings::NativeFormat);
        else
            s = std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
        it = byRoot_.emplace(rootKey, std::move(s)).first;
    }
    return *it->second;
}

// Replaces each part with the child group that matches it ignoring case. After the first missing
// part, the remaining parts are not looked up and keep the spelling asked for. With only
// "SOFTWARE" stored, ["Software","Foo"] gives "SOFTWARE/Foo" and exists false. With no parts,
// exists stays true.
QString QSettingsBackend::resolveGroup(QSettings& s, const QStringList& parts, bool* exists) const
{
    QStringList resolved;
    bool found = true;
    for (const QString& part : parts) {
        QString actual = part;
        if (found) {
            s.beginGroup(resolved.join(QLatin1Char('/')));
            const QStringList groups = s.childGroups();
            s.endGroup();
            found = false;
            for (const QString& g : groups) {
                if (g.compare(part, Qt::CaseInsensitive) == 0) {
                    actual = g;
                    found = true;
                    break;
                }
            }
        }
        resolved << actual;
    }
    if (exists)
        *exists = found;
    return resolved.join(QLatin1Char('/'));
}

namespace {

// On Windows the root is its own QSettings object; in the INI file it is the first group.
struct SplitPath
{
    QString root;
    QStringList parts;
};

// In INI mode the root stays as the first part, upper-cased, so "hkey_local_machine\X" becomes
// ["HKEY_LOCAL_MACHINE","X"]. In native mode it is dropped, because the QSettings object already
// stands for it.
SplitPath splitPath(const QString& key, bool rootInFile)
{
    QStringList parts = SettingsBackend::splitKey(key);
    SplitPath p;
    if (!parts.isEmpty() && parts.first().startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive)) {
        p.root = parts.first().toUpper();
        if (!rootInFile)
            parts.removeFirst();
        else
            parts.first() = p.root;
    } else {
        p.root = QStringLiteral("HKEY_CURRENT_USER");
        if (rootInFile)
            parts.prepend(p.root);
    }
    p.parts = parts;
    return p;
}

// An INI entry with commas reads back from QSettings as a string list; it is joined with ", " into
// one text.
std::optional<QString> findName(QSettings& s, const QString& name)
{
    const QStringList keys = s.childKeys();
    for (const QString& k : keys) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            const QVariant v = s.value(k);
            if (v.typeId() == QMetaType::QStringList)
                return v.toStringList().join(QStringLiteral(", "));
            return v.toString();
        }
    }
    return std::nullopt;
}

} // namespace

bool QSettingsBackend::keyExists(const QString& key)
{
    const SplitPath p = splitPath(key, !iniFile_.isEmpty());
    QSettings& s = settingsFor(p.root);
    s.sync();
    bool exists = false;
    resolveGroup(s, p.parts, &exists);
    return exists;
}

std::optional<QString> QSettingsBackend::value(const QString& key, const QString& name)
{
    const SplitPath p = splitPath(key, !iniFile_.isEmpty());
    QSettings& s = settingsFor(p.root);
    s.sync(); // pick up what another process wrote since
    // A store that cannot be read or parsed counts as having no value.
    if (s.status() != QSettings::NoError)
        return std::nullopt;
    bool exists = false;
    const QString group = resolveGroup(s, p.parts, &exists);
    if (!exists)
        return std::nullopt;
    s.beginGroup(group);
    auto result = findName(s, name);
    s.endGroup();
    return result;
}

bool QSettingsBackend::setValue(const QString& key, const QString& name, const QString& text)
{
    if (name.isEmpty())
        return false;
    const SplitPath p = splitPath(key, !iniFile_.isEmpty());
    QSettings& s = settingsFor(p.root);
    s.sync();
    // Existing parts take their stored case and missing ones are created as written, so writing
    // "software\foo" under a stored "Software" adds no second key.
    const QString group = resolveGroup(s, p.parts, nullptr);
    s.beginGroup(group);
    QString actualName = name;
    // Reusing the stored spelling of a name overwrites that name instead of adding one that
    // differs only in case.
    for (const QString& k : s.childKeys()) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            actualName = k;
            break;
        }
    }
    s.setValue(actualName, text);
    s.endGroup();
    s.sync(); // write through at once, so another process sees it
    return s.status() == QSettings::NoError;
}

// --- MemorySettingsBackend ----------------------------------------------------------------

QString MemorySettingsBackend::normalKey(const QString& key)
{
    // Applies the same root rule as splitPath, so "Software/Foo" and
    // "hkey_current_user\software\foo" become one key.
    QStringList parts = splitKey(key);
    if (parts.isEmpty() || !parts.first().startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive))
        parts.prepend(QStringLiteral("HKEY_CURRENT_USER"));
    return parts.join(QLatin1Char('\\')).toLower();
}

bool MemorySettingsBackend::keyExists(const QString& key)
{
    const QString k = normalKey(key);
    for (const auto& [stored, names] : values_) {
        // A key also exists when only keys below it hold values; the trailing backslash keeps
        // "...\foo" from matching "...\foobar".
        if (stored == k || stored.startsWith(k + QLatin1Char('\\')))
            return true;
    }
    return false;
}

std::optional<QString> MemorySettingsBackend::value(const QString& key, const QString& name)
{
    auto it = values_.find(normalKey(key));
    if (it == values_.end())
        return std::nullopt;
    auto v = it->second.find(name.toLower());
    if (v == it->second.end())
        return std::nullopt;
    return v->second;
}

bool MemorySettingsBackend::setValue(const QString& key, const QString& name, const QString& text)
{
    // The refusal comes before anything is stored, so a failed write leaves the map unchanged.
    if (failWrites || name.isEmpty())
        return false;
    values_[normalKey(key)][name.toLower()] = text;
    return true;
}

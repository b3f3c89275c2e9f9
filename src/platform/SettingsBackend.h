#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>

class QSettings;

// Named text values below key paths, as the registry keeps them. Key paths use "\" or "/" between
// their parts; key parts and value names compare ignoring letter case. Reads of another process's
// writes see them (each read looks at the store again); writes go through at once.
class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;

    virtual bool keyExists(const QString& key) = 0;
    // The stored text, or nothing when the key or the value is missing or cannot be read.
    virtual std::optional<QString> value(const QString& key, const QString& name) = 0;
    // Creates the key when it is missing. False when the store could not be written.
    virtual bool setValue(const QString& key, const QString& name, const QString& text) = 0;

    // Splits a key path into its parts, dropping empty ones (so leading, doubled and trailing
    // separators do not matter).
    static QStringList splitKey(const QString& key);
};

// The settings file of the current user: the registry below HKEY_CURRENT_USER (or
// HKEY_LOCAL_MACHINE) on Windows, an INI file in the user's configuration folder elsewhere.
class QSettingsBackend : public SettingsBackend
{
public:
    // The user's own settings file.
    QSettingsBackend();
    // An INI file at the given path (tests, portable use).
    explicit QSettingsBackend(const QString& iniFile);
    ~QSettingsBackend() override;

    bool keyExists(const QString& key) override;
    std::optional<QString> value(const QString& key, const QString& name) override;
    bool setValue(const QString& key, const QString& name, const QString& text) override;

    QString fileName() const;

private:
    QSettings& settingsFor(const QString& root);
    // The stored spelling of a key path; missing parts keep the spelling asked for.
    QString resolveGroup(QSettings& s, const QStringList& parts, bool* exists) const;

    QString iniFile_;
    std::map<QString, std::unique_ptr<QSettings>> byRoot_;
};

// Settings held in memory only (tests, and a program run that must not touch the user's settings).
class MemorySettingsBackend : public SettingsBackend
{
public:
    bool keyExists(const QString& key) override;
    std::optional<QString> value(const QString& key, const QString& name) override;
    bool setValue(const QString& key, const QString& name, const QString& text) override;

    // When set, every write fails (as a registry without write access does).
    bool failWrites = false;

private:
    static QString normalKey(const QString& key);
    // lower-case key -> lower-case name -> text
    std::map<QString, std::map<QString, QString>> values_;
};

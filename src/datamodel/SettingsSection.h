#pragma once

#include <QString>

class SettingsBackend;

enum TRoot
{
    rHKEY_CURRENT_USER = 0,
    rHKEY_LOCAL_MACHINE = 1
};

// The settings component that every window with stored settings carries (named REGIST). Values
// live below "\" + Path + "\" + section of the root; all are text, flags "1"/"0", numbers decimal.
// Every read yields the caller's default on any failure; every write ignores failures.
class SettingsSection
{
public:
    explicit SettingsSection(SettingsBackend& backend);

    QString Path;
    QString Section;

    TRoot Root() const { return root_; }
    void setRoot(TRoot root)
    {
        root_ = root == rHKEY_CURRENT_USER ? rHKEY_CURRENT_USER : rHKEY_LOCAL_MACHINE;
    }

    // Opens Path + "\" + Section without creating it; true when the key exists.
    bool OpenSection();
    void CloseSection();

    bool ReadBool(const QString& section, const QString& name, bool defaultValue) const;
    int ReadInteger(const QString& section, const QString& name, int defaultValue) const;
    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    void WriteBool(const QString& section, const QString& name, bool value);
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteString(const QString& section, const QString& name, const QString& value);

    // The full key a section lives in, root first.
    QString keyFor(const QString& section) const;

    // Integer text as the registry component reads it: leading blanks skipped, an optional sign,
    // then decimal digits or hexadecimal digits after "$", "X" or "0X". Anything else (a trailing
    // blank, a trailing letter, a number out of range) fails.
    static bool ParseInteger(const QString& text, int* value);

private:
    SettingsBackend& backend_;
    TRoot root_ = rHKEY_CURRENT_USER;
    bool sectionOpen_ = false;
};

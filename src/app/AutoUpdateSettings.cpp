/*
 * Reads and writes the automatic-update settings through one SettingsSection rooted at the
 * preferences key: the start-up check flag and the first-start ID under the notification section,
 * and the proxy fields under the proxy section. Loading the check goes through
 * Set_AutoUpdate_Check, so checkChanged fires and the value is written back. Saving after the
 * first-start notice also stores First_Start_ID, so later loads leave First_Start false.
 */
#include "app/AutoUpdateSettings.h"

#include "app/Preferences.h"

namespace {
const QString Notification = QStringLiteral("UpdateNotification");
const QString FirstTimeStartID = QStringLiteral("FirstTimeStartID");
} // namespace

AutoUpdateSettings::AutoUpdateSettings(SettingsBackend& backend) : reg_(backend)
{
    reg_.Path = PreferencesKey;
}

void AutoUpdateSettings::Set_AutoUpdate_Check(bool check)
{
    Check_On_Startup = check;
    if (checkChanged)
        checkChanged(check);
    reg_.WriteBool(NotificationSection, Notification, check);
}

void AutoUpdateSettings::Load_AutoUpdate_Check_Setting()
{
    Set_AutoUpdate_Check(reg_.ReadBool(NotificationSection, Notification, false));
    // First_Start stays true until Save_AutoUpdate_Check_Setting has stored this same
    // First_Start_ID.
    First_Start = reg_.ReadString(NotificationSection, FirstTimeStartID, QString()) != First_Start_ID;
}

void AutoUpdateSettings::Save_AutoUpdate_Check_Setting(bool check)
{
    // Unlike Set_AutoUpdate_Check, this does not call checkChanged.
    Check_On_Startup = check;
    reg_.WriteBool(NotificationSection, Notification, check);
    reg_.WriteString(NotificationSection, FirstTimeStartID, First_Start_ID);
    First_Start = false;
}

ProxySettings AutoUpdateSettings::Load_Proxy_settings() const
{
    ProxySettings p;
    p.Use = reg_.ReadBool(ProxySection, QStringLiteral("USE"), false);
    p.Address = reg_.ReadString(ProxySection, QStringLiteral("ADDR"), QString());
    // A port outside 1..65535 cannot be used; the default stands in for it.
    const int port = reg_.ReadInteger(ProxySection, QStringLiteral("PORT"), ProxySettings::DefaultPort);
    p.Port = ProxySettings::isValidPort(port) ? port : ProxySettings::DefaultPort;
    p.User = reg_.ReadString(ProxySection, QStringLiteral("UN"), QString());
    p.Password = reg_.ReadString(ProxySection, QStringLiteral("PW"), QString());
    return p;
}

void AutoUpdateSettings::Save_Proxy_settings(const ProxySettings& proxy)
{
    reg_.WriteBool(ProxySection, QStringLiteral("USE"), proxy.Use);
    reg_.WriteString(ProxySection, QStringLiteral("ADDR"), proxy.Address);
    // An invalid port is not written, so the stored one stays, and a load still falls back to the
    // default for a bad stored port.
    if (ProxySettings::isValidPort(proxy.Port))
        reg_.WriteInteger(ProxySection, QStringLiteral("PORT"), proxy.Port);
    reg_.WriteString(ProxySection, QStringLiteral("UN"), proxy.User);
    reg_.WriteString(ProxySection, QStringLiteral("PW"), proxy.Password);
}

#pragma once

#include "app/ProxySettings.h"
#include "datamodel/SettingsSection.h"

#include <QString>
#include <functional>

class SettingsBackend;

// The stored settings of the automatic update: whether to check at start-up, which program
// version last had its first-start notification closed, and the proxy server.
class AutoUpdateSettings
{
public:
    explicit AutoUpdateSettings(SettingsBackend& backend);

    // The key the settings live below (the preferences' key until the update is initialized).
    void setRegistryPath(const QString& path) { reg_.Path = path; }
    QString registryPath() const { return reg_.Path; }

    // The one truth of "check for updates on start-up"; the preferences mirror it.
    bool Check_On_Startup = false;
    QString First_Start_ID;
    bool First_Start = false;

    // Called with the new flag by Set_AutoUpdate_Check (the update page ticks its option from it).
    std::function<void(bool)> checkChanged;

    // Check_On_Startup := flag, tells checkChanged, stores "UpdateNotification".
    void Set_AutoUpdate_Check(bool check);
    // Set_AutoUpdate_Check with the stored "UpdateNotification"; First_Start := the stored
    // "FirstTimeStartID" differs from First_Start_ID.
    void Load_AutoUpdate_Check_Setting();
    // Closing the first-start notification: stores the choice and this version's ID.
    void Save_AutoUpdate_Check_Setting(bool check);

    ProxySettings Load_Proxy_settings() const;
    void Save_Proxy_settings(const ProxySettings& proxy);

    static inline const QString NotificationSection = QStringLiteral("AutomaticUpdate\\UpdateNotification");
    static inline const QString ProxySection = QStringLiteral("AutomaticUpdate\\ProxySettings");

private:
    SettingsSection reg_;
};

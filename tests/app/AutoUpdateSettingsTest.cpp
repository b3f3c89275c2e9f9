/*
 * Checks that the update settings keep three things in the preferences store: the startup-check
 * flag, the first-start state tied to a start ID, and the proxy settings. It also checks that
 * unusable ports load as 8080 and are never saved, and what forClient() hands on.
 */
#include "app/AutoUpdateSettings.h"

#include "app/PreferencesFixture.h"

namespace {
const QString NotificationKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\UpdateNotification");
const QString ProxyKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\ProxySettings");
} // namespace

TEST_F(PreferencesTest, StartupCheckIsStoredAndReported)
{
    std::vector<bool> told;
    // Records every report, so both the load's false and the switch's true show up in told.
    update.checkChanged = [&told](bool on) { told.push_back(on); };
    update.First_Start_ID = QStringLiteral("IHR4739_QYL_599");
    update.Load_AutoUpdate_Check_Setting();
    EXPECT_FALSE(update.Check_On_Startup);
    EXPECT_TRUE(update.First_Start);
    // After the first load, the store holds 0 for the startup check.
    EXPECT_EQ(store.value(NotificationKey, "UpdateNotification"), QStringLiteral("0"));

    update.Set_AutoUpdate_Check(true);
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_EQ(store.value(NotificationKey, "UpdateNotification"), QStringLiteral("1"));
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    // Closing the first-start page for this version keeps it from coming back.
    update.Save_AutoUpdate_Check_Setting(true);
    EXPECT_FALSE(update.First_Start);
    // A second settings object on the same store stands for the next run of the program.
    AutoUpdateSettings nextRun(store);
    nextRun.First_Start_ID = QStringLiteral("IHR4739_QYL_599");
    nextRun.Load_AutoUpdate_Check_Setting();
    EXPECT_TRUE(nextRun.Check_On_Startup);
    EXPECT_FALSE(nextRun.First_Start);
    // A different start ID makes the first-start page due again.
    nextRun.First_Start_ID = QStringLiteral("IHR4740_QYL_600");
    nextRun.Load_AutoUpdate_Check_Setting();
    EXPECT_TRUE(nextRun.First_Start);
}

TEST_F(PreferencesTest, ProxySettingsRoundTripAndBadPortsFallBack)
{
    // An empty store gives Use off, port 8080 and no address.
    const ProxySettings empty = update.Load_Proxy_settings();
    EXPECT_FALSE(empty.Use);
    EXPECT_EQ(empty.Port, 8080);
    EXPECT_EQ(empty.Address, QString());

    ProxySettings p;
    p.Use = true;
    p.Address = QStringLiteral("proxy.example.com");
    p.Port = 3128;
    p.User = QStringLiteral("engineer");
    p.Password = QStringLiteral("pa ss");
    update.Save_Proxy_settings(p);
    EXPECT_EQ(store.value(ProxyKey, "PORT"), QStringLiteral("3128"));
    EXPECT_EQ(store.value(ProxyKey, "USE"), QStringLiteral("1"));
    const ProxySettings back = update.Load_Proxy_settings();
    EXPECT_TRUE(back.Use);
    EXPECT_EQ(back.Address, p.Address);
    EXPECT_EQ(back.Port, 3128);
    EXPECT_EQ(back.User, p.User);
    EXPECT_EQ(back.Password, p.Password);

    // Zero, negative, above 65535, non-numeric and empty ports all load as 8080, while 65535
    // itself is accepted.
    for (const char* bad : {"0", "-1", "65536", "abc", ""}) {
        store.setValue(ProxyKey, "PORT", QString::fromLatin1(bad));
        EXPECT_EQ(update.Load_Proxy_settings().Port, 8080) << bad;
    }
    store.setValue(ProxyKey, "PORT", "65535");
    EXPECT_EQ(update.Load_Proxy_settings().Port, 65535);

    // A port that cannot be used is never stored.
    p.Port = 0;
    update.Save_Proxy_settings(p);
    EXPECT_EQ(store.value(ProxyKey, "PORT"), QStringLiteral("65535"));
}

TEST(ProxySettings, ClientGetsNoProxyUnlessOneIsUsed)
{
    ProxySettings p;
    p.Address = QStringLiteral("proxy");
    p.Port = 3128;
    p.User = QStringLiteral("u");
    p.Password = QStringLiteral("p");
    // With Use off, the client gets no address and no credentials, and port 21.
    const ProxySettings off = p.forClient();
    EXPECT_EQ(off.Address, QString());
    EXPECT_EQ(off.User, QString());
    EXPECT_EQ(off.Password, QString());
    EXPECT_EQ(off.Port, 21);
    p.Use = true;
    const ProxySettings on = p.forClient();
    EXPECT_EQ(on.Address, QStringLiteral("proxy"));
    EXPECT_EQ(on.Port, 3128);
    EXPECT_EQ(on.User, QStringLiteral("u"));
}

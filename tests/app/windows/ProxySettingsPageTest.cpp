#include "app/windows/ProxySettingsPage.h"

#include "app/PreferencesFixture.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/PreferencesDialog.h"
#include "platform/windows/LinkLabel.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString ProxyKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\ProxySettings");

template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Opens the proxy page from the preferences' "Use Proxy Server" link and lets act work on it.
void openFromPreferences(PreferencesDialog& window, std::function<void(QDialog*)> act)
{
    WhenModal<QDialog> page([act](QDialog* dialog) { act(dialog); });
    window.findChild<LinkLabel*>(QStringLiteral("URL"))->Click();
    EXPECT_TRUE(page.fired());
}

} // namespace

TEST_F(PreferencesTest, ProxyPageFromThePreferencesStoresOnAcceptAndClosesEitherWay)
{
    ScriptedPrompter prompter;
    PreferencesDialog window(prefs, update, store, prompter);
    window.show();
    bool shown = false;
    openFromPreferences(window, [&shown](QDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Automatic Update"));
        EXPECT_EQ(child<QLineEdit>(dialog, "ProxyPort")->text(), QStringLiteral("8080"));
        EXPECT_EQ(child<QLineEdit>(dialog, "ProxyPort")->maxLength(), 5);
        EXPECT_EQ(child<QLineEdit>(dialog, "ProxyAddress")->maxLength(), 60);
        EXPECT_EQ(child<QCheckBox>(dialog, "UseProxy")->text(), QStringLiteral("Use Proxy Server"));
        child<QCheckBox>(dialog, "UseProxy")->setChecked(true);
        child<QLineEdit>(dialog, "ProxyAddress")->setText(QStringLiteral("proxy.example.com"));
        child<QLineEdit>(dialog, "ProxyPort")->setText(QStringLiteral("3128"));
        child<QLineEdit>(dialog, "ProxyUser")->setText(QStringLiteral("eng"));
        QTest::mouseClick(child<QPushButton>(dialog, "ProxyAcceptBtn"), Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(store.value(ProxyKey, "USE"), QStringLiteral("1"));
    EXPECT_EQ(store.value(ProxyKey, "ADDR"), QStringLiteral("proxy.example.com"));
    EXPECT_EQ(store.value(ProxyKey, "PORT"), QStringLiteral("3128"));
    EXPECT_EQ(store.value(ProxyKey, "UN"), QStringLiteral("eng"));
    EXPECT_TRUE(window.isVisible()) << "only the proxy dialog closes";

    shown = false;
    openFromPreferences(window, [&shown](QDialog* dialog) {
        shown = true;
        EXPECT_EQ(child<QLineEdit>(dialog, "ProxyPort")->text(), QStringLiteral("3128"));
        child<QLineEdit>(dialog, "ProxyAddress")->setText(QStringLiteral("other"));
        QTest::mouseClick(child<QPushButton>(dialog, "ProxyCancelBtn"), Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(store.value(ProxyKey, "ADDR"), QStringLiteral("proxy.example.com"));
}

TEST_F(PreferencesTest, ProxyPortMustBeANumberFrom1To65535)
{
    ProxySettingsPage page(update);
    page.load();
    child<QCheckBox>(&page, "UseProxy")->setChecked(true); // the fields are editable only then
    auto* port = child<QLineEdit>(&page, "ProxyPort");
    auto* accept = child<QPushButton>(&page, "ProxyAcceptBtn");
    EXPECT_TRUE(accept->isEnabled());
    for (const char* bad : {"", "0", "70000", "99999"}) {
        port->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(accept->isEnabled()) << bad;
        EXPECT_FALSE(page.save()) << bad;
    }
    port->clear();
    QTest::keyClicks(port, QStringLiteral("8a0-8.1"));
    EXPECT_EQ(port->text(), QStringLiteral("8081"));
    EXPECT_TRUE(accept->isEnabled());
    EXPECT_TRUE(page.save());
    EXPECT_EQ(store.value(ProxyKey, "PORT"), QStringLiteral("8081"));
}

TEST_F(PreferencesTest, StartupCheckChangedOnTheProxyPageIsNotUndoneByAccept)
{
    ScriptedPrompter prompter;
    PreferencesDialog window(prefs, update, store, prompter);
    window.show();
    EXPECT_FALSE(window.box("L50")->isChecked());
    openFromPreferences(window, [](QDialog* dialog) {
        auto* box = child<QCheckBox>(dialog, "ProxyCheckOnStartup");
        EXPECT_EQ(box->text(), QStringLiteral("Check for updates on startup of this program (recommended)."));
        EXPECT_FALSE(box->isChecked());
        box->click(); // takes effect at once, even though the page is then cancelled
        QTest::mouseClick(child<QPushButton>(dialog, "ProxyCancelBtn"), Qt::LeftButton);
    });
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_TRUE(window.box("L50")->isChecked());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_TRUE(prefs.Auto_Update_Check);
    EXPECT_EQ(stored(QStringLiteral("L50")), QStringLiteral("1"));
}

/*
 * Drives the proxy settings page both as opened from the preferences dialog's link and on its own.
 * Values are written to a settings store under one key and read back with store.value. The page
 * loads the stored port, checks the port text when focus leaves the field, and writes the fields
 * only on accept. The startup-check box takes effect as soon as it is clicked, even if the page is
 * then cancelled. Each page's beep is replaced by a counter so refusals can be counted.
 */
#include "app/windows/ProxySettingsPage.h"

#include "app/PreferencesFixture.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/PreferencesDialog.h"
#include "platform/windows/LinkLabel.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The store key under which the page keeps its USE, ADDR, PORT and UN values.
const QString ProxyKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\ProxySettings");

// Looks a child up by object name and records a test failure naming it when the lookup finds
// nothing.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Opens the proxy page from the preferences' "Use Proxy Server" link and lets act work on it.
void openFromPreferences(PreferencesDialog& window, std::function<void(QDialog*)> act)
{
    // act runs while the page is modal, so the link click returns only after act has closed the
    // page.
    WhenModal<QDialog> page([act](QDialog* dialog) { act(dialog); });
    window.findChild<LinkLabel*>(QStringLiteral("URL"))->Click();
    EXPECT_TRUE(page.fired());
}

} // namespace

TEST_F(PreferencesTest, ProxyPageFromThePreferencesStoresOnAcceptAndClosesEitherWay)
{
    ScriptedPrompter prompter;
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    bool shown = false;
    openFromPreferences(window, [&shown](QDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Automatic Update"));
        EXPECT_EQ(child<QLineEdit>(dialog, "ProxyPort")->text(), QStringLiteral("8080"));
        // The port takes at most five characters and the address sixty.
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
    // A ticked Use Proxy Server box is stored as "1".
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
    // Cancel stores nothing, so the address is still the one accepted before.
    EXPECT_EQ(store.value(ProxyKey, "ADDR"), QStringLiteral("proxy.example.com"));
}

// The port takes what the user types and checks it on leaving: a text that is no port from 1 to
// 65535 is refused with a beep and a note, and the port held before comes back; Accept right after
// a refusal shows it instead of storing.
TEST_F(PreferencesTest, ProxyPortMustBeANumberFrom1To65535)
{
    struct Case
    {
        const char* typed;
        const char* after;
        bool refused;
    };
    // Empty, non-numeric, dotted, 0 and 65536 texts are refused and the field returns to the
    // stored 8080. 1 and 65535 are the accepted edges, and the blanks around 3128 are trimmed.
    const Case cases[] = {
        {"", "8080", true}, {"x-5.5", "8080", true},   {"1.2.3", "8080", true}, {"0", "8080", true},
        {"1", "1", false},  {"65535", "65535", false}, {"65536", "8080", true}, {" 3128 ", "3128", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from 8080 stored, the port the page falls back to.
        store.setValue(ProxyKey, QStringLiteral("PORT"), QStringLiteral("8080"));
        ProxySettingsPage page(update);
        int beeps = 0;
        page.beep = [&beeps] { ++beeps; };
        page.load();
        page.show();
        // The page must be the active window for the Tab below to move focus and trigger the
        // check.
        QApplication::setActiveWindow(&page);
        child<QCheckBox>(&page, "UseProxy")->setChecked(true); // the fields are editable only then
        auto* port = child<QLineEdit>(&page, "ProxyPort");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, QString::fromLatin1(c.typed));
        // Typing nothing leaves the selected 8080 in place, so Delete clears it to test empty
        // text.
        if (!*c.typed)
            QTest::keyClick(port, Qt::Key_Delete);
        // Before focus leaves, the field holds what was typed, unchecked.
        EXPECT_EQ(port->text().trimmed(), QString::fromLatin1(c.typed).trimmed()) << "typed as it is";
        QTest::keyClick(port, Qt::Key_Tab);
        EXPECT_EQ(port->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(beeps, c.refused ? 1 : 0);
        EXPECT_EQ(child<QLabel>(&page, "ProxyPortNote")->isVisible(), c.refused);
        QSignalSpy accepted(&page, &ProxySettingsPage::accepted);
        child<QPushButton>(&page, "ProxyAcceptBtn")->click();
        // After a refusal Accept emits nothing and the stored port stays 8080; otherwise the
        // accepted text is stored.
        EXPECT_EQ(accepted.count(), c.refused ? 0 : 1) << "a refusal is seen before anything is stored";
        EXPECT_EQ(store.value(ProxyKey, "PORT"), QString::fromLatin1(c.refused ? "8080" : c.after));
    }
}

TEST_F(PreferencesTest, StartupCheckChangedOnTheProxyPageIsNotUndoneByAccept)
{
    ScriptedPrompter prompter;
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    // L50 follows the startup check: unticked here, ticked once the proxy page has changed it.
    EXPECT_FALSE(window.box("L50")->isChecked());
    openFromPreferences(window, [](QDialog* dialog) {
        auto* box = child<QCheckBox>(dialog, "ProxyCheckOnStartup");
        EXPECT_EQ(box->text(), QStringLiteral("Check for updates on startup of this program (recommended)."));
        EXPECT_FALSE(box->isChecked());
        box->click(); // takes effect at once, even though the page is then cancelled
        QTest::mouseClick(child<QPushButton>(dialog, "ProxyCancelBtn"), Qt::LeftButton);
    });
    // The click is already in update after Cancel, and the preferences box shows it.
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_TRUE(window.box("L50")->isChecked());
    // Saving the preferences keeps the change in prefs and in the stored L50 value.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_TRUE(update.Check_On_Startup);
    EXPECT_TRUE(prefs.Auto_Update_Check);
    EXPECT_EQ(stored(QStringLiteral("L50")), QStringLiteral("1"));
}

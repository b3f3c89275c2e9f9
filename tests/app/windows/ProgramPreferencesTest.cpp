// The preferences window of the assembled program: factory mode with the open drive's own code,
// and an opening that changes nothing until it is accepted.
#include "ProgramFixture.h"
#include "app/windows/PreferencesDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens "Program Setup"; with a code, ticks "Factory Mode Access" and enters the code (a refused
// code leaves the code dialog open, which the watcher then cancels); then accepts or cancels the
// window.
void preferences(ProgramFixture& f, const QString& code, bool accept)
{
    ModalCloser closer;
    closer.onModal = [&](QWidget* w) {
        if (w->objectName() != QLatin1String("PSetup"))
            return;
        auto* box = w->findChild<QCheckBox*>(QStringLiteral("L15"));
        if (!code.isEmpty() && !box->isChecked()) {
            // The code dialog opens inside this one's handler: a watcher of its own answers it.
            ModalCloser codeDialog;
            codeDialog.onModal = [&](QWidget* d) {
                d->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(code);
                d->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            };
            box->click();
        }
        w->findChild<QPushButton*>(accept ? QStringLiteral("SaveBtn") : QStringLiteral("CancelBtn"))->click();
    };
    f.window().action(Command::ProgramSetup)->trigger();
    ASSERT_TRUE(closer.seen.contains(QStringLiteral("PSetup")));
}

QString storedL15(ProgramFixture& f)
{
    return f.settings.value(PreferencesKey + QStringLiteral("\\PRG"), QStringLiteral("L15"))
        .value_or(QString());
}

} // namespace

TEST(ProgramPreferences, FactoryModeTakesTheOpenDrivesCodeAndCancelLeavesItAsItWas)
{
    ProgramFixture f;
    f.prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.openProject()); // a TVC drive, whose series' code is 9
    Preferences& prefs = f.program->preferences();
    auto* label = f.window().findChild<QLabel*>(QStringLiteral("FactoryModeLabel"));

    preferences(f, QStringLiteral("8"), true);
    EXPECT_FALSE(prefs.Factory_Mode_Access);
    ASSERT_EQ(f.prompter.boxes.size(), 1u);
    EXPECT_EQ(f.prompter.boxes[0].text,
              QStringLiteral("The password that you entered is not correct!, Please try again."));
    EXPECT_EQ(storedL15(f), QStringLiteral("0"));

    preferences(f, QStringLiteral("9"), true);
    EXPECT_TRUE(prefs.Factory_Mode_Access);
    EXPECT_EQ(storedL15(f), QStringLiteral("1"));
    f.window().StatusBarInfoUpdateTimer();
    EXPECT_FALSE(label->isHidden());

    // Opened and cancelled: not one setting written, factory mode as it was.
    const int writes = f.settings.writes;
    preferences(f, QString(), false);
    EXPECT_EQ(f.settings.writes, writes);
    EXPECT_TRUE(prefs.Factory_Mode_Access);
    EXPECT_EQ(storedL15(f), QStringLiteral("1"));
    f.window().StatusBarInfoUpdateTimer();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(f.prompter.boxes.size(), 1u);
}

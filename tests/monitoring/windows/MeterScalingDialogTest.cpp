/*
 * Tests MeterScalingDialog over an in-memory settings store. The dialog opens for the slot named
 * by MeterScaling::Scale_Signal. Its field filters what is typed, and leaving the field or
 * accepting clamps the value to its limits. Accept writes both the table and the SCALE section of
 * the settings, while Cancel changes nothing. A new table and dialog over the same store read the
 * stored maxima back.
 */
#include "monitoring/windows/MeterScalingDialog.h"

#include "datamodel/SettingsSection.h"
#include "monitoring/MeterScaling.h"
#include "platform/SettingsBackend.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ScalingDialog : public ::testing::Test
{
protected:
    QString stored(int slot)
    {
        // The "none" default tells a slot that was never stored apart from any stored value.
        return reg.ReadString(QStringLiteral("SCALE"), QStringLiteral("MSCALE%1").arg(slot),
                              QStringLiteral("none"));
    }
    void open(int slot)
    {
        // The slot has to be set before show, when the dialog reads it.
        scaling.Scale_Signal = slot;
        dialog.show();
        QApplication::processEvents();
    }

    MemorySettingsBackend backend;
    SettingsSection reg{backend};
    MeterScaling scaling;
    // Declared after scaling and reg, which it refers to, so both are built first.
    MeterScalingDialog dialog{scaling, reg};
};

} // namespace

TEST_F(ScalingDialog, OpensForItsSlotWithTheValueAndTheChoice)
{
    // The arrays are indexed from 0, so index 3 belongs to slot 4: slot 3 shows the default 100.00
    // unchecked, and slot 4 shows 1234.50 checked.
    scaling.Monitor_Scale_Max[3] = 1234.5;
    scaling.Monitor_Scale_Active[3] = true;
    open(3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Monitor Signal 3 Scaling"));
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("100.00"));
    EXPECT_FALSE(dialog.activate()->isChecked());
    dialog.reject();
    open(4);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Monitor Signal 4 Scaling"));
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("1234.50"));
    EXPECT_TRUE(dialog.activate()->isChecked());
    EXPECT_EQ(dialog.field()->maxLength(), 8);
    EXPECT_EQ(dialog.field()->toolTip(), QStringLiteral("Enter maximum level"));
    EXPECT_EQ(dialog.activate()->text(), QStringLiteral("Activate scaling"));
    dialog.reject();
}

TEST_F(ScalingDialog, TheFieldTakesOnlyOneNumberAndLeavingItAppliesTheLimits)
{
    struct Case
    {
        const char* typed;
        const char* inField;
        const char* afterLeaving;
    };
    // Leaving the field clamps to 1..2000 with two decimals: 2500 becomes 2000.00, while 0, 0.004
    // and an empty field become 1.00. Typing keeps only digits and one point ("1.2.3" gives
    // "1.23"), and the eight-character limit cuts "123456789".
    const Case cases[] = {
        {"2500", "2500", "2000.00"},
        {"abc-", "", "1.00"},
        {"1.2.3", "1.23", "1.23"},
        {"0", "0", "1.00"},
        {"0.004", "0.004", "1.00"},
        {"12.5", "12.5", "12.50"},
        {"123456789", "12345678", "2000.00"},
    };
    for (const Case& c : cases) {
        open(1);
        dialog.field()->clear();
        QTest::keyClicks(dialog.field(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.field()->text(), QString::fromLatin1(c.inField)) << c.typed;
        // MaxLExit is called directly after the focus moves, so the check does not depend on focus
        // events being delivered.
        dialog.activate()->setFocus(); // leaving the field
        dialog.MaxLExit();
        EXPECT_EQ(dialog.field()->text(), QString::fromLatin1(c.afterLeaving)) << c.typed;
        dialog.reject();
    }
}

TEST_F(ScalingDialog, AcceptAppliesTheLimitsEvenWithoutLeavingTheFieldAndCancelChangesNothing)
{
    open(2);
    // 2500 is accepted without leaving the field; Accept still clamps it to 2000 and stores
    // "2000.00".
    dialog.field()->setText(QStringLiteral("2500"));
    dialog.activate()->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("OKBTN"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scaling.maximum(2), 2000.0);
    EXPECT_TRUE(scaling.active(2));
    EXPECT_EQ(stored(2), QStringLiteral("2000.00"));

    open(2);
    dialog.field()->setText(QStringLiteral("5"));
    dialog.activate()->setChecked(false);
    // Escape cancels: the table and the store keep the values accepted before, and slot 1 is never
    // written.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scaling.maximum(2), 2000.0);
    EXPECT_TRUE(scaling.active(2));
    EXPECT_EQ(stored(2), QStringLiteral("2000.00"));
    EXPECT_EQ(stored(1), QStringLiteral("none"));

    // Enter in the field only tidies it (two decimals, no limits yet); Accept then takes it.
    open(5);
    for (const auto& [typed, shown] : {std::pair{"0", "0.00"}, {"2500", "2500.00"}, {"12.5", "12.50"}}) {
        dialog.field()->setText(QString::fromLatin1(typed));
        QTest::keyClick(dialog.field(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_EQ(dialog.field()->text(), QString::fromLatin1(shown));
        EXPECT_TRUE(dialog.field()->hasFocus());
        EXPECT_EQ(stored(5), QStringLiteral("none")) << "nothing is stored before Accept";
    }
    QTest::keyClick(dialog.field(), Qt::Key_Enter); // the keypad's Enter alike
    EXPECT_TRUE(dialog.isVisible());
    dialog.field()->setText(QStringLiteral("0"));
    // Accept clamps "0" to 1.00 and stores it, which shows that Return only formatted the field.
    dialog.findChild<QPushButton*>(QStringLiteral("OKBTN"))->click();
    EXPECT_EQ(stored(5), QStringLiteral("1.00"));
    EXPECT_EQ(scaling.maximum(5), 1.0);
}

// The maxima outlive the program: a new start reads them, and the dialog shows them.
TEST_F(ScalingDialog, StoredMaximaAreShownAfterARestart)
{
    open(3);
    dialog.field()->setText(QStringLiteral("150"));
    dialog.activate()->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("OKBTN"))->click();
    ASSERT_EQ(stored(3), QStringLiteral("150.00"));

    // The next run: a new table, settings and dialog over the same store.
    MeterScaling table;
    SettingsSection settings{backend};
    MeterScalingDialog next{table, settings};
    EXPECT_EQ(table.maximum(3), 150.0);
    EXPECT_FALSE(table.active(3)) << "the choice to scale is not kept";
    table.Scale_Signal = 3;
    next.show();
    EXPECT_EQ(next.field()->text(), QStringLiteral("150.00"));
    EXPECT_FALSE(next.activate()->isChecked());
    // Slots never stored keep the default maximum of 100.
    EXPECT_EQ(table.maximum(1), 100.0);
}

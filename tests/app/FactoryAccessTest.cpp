/*
 * Checks which typed codes open factory access, and where a series' factory access value comes
 * from. The first test accepts either the current series' value written as plain decimal or the
 * fixed master code. The second builds a two-entry series list and expects a series' value to be
 * its Wizard field, found by 1-based position.
 */
#include "app/FactoryAccess.h"

#include "datamodel/SeriesCatalogue.h"

#include <gtest/gtest.h>
#include <optional>

TEST(FactoryAccess, AcceptsTheSeriesCodeAndTheMasterCode)
{
    struct Case
    {
        std::optional<int> value; // the current series' factory access value
        const char* code;
        bool accepted;
    };
    // Both codes match exactly: no leading zero or space, exact letter case, no trailing space.
    // With no value, only the master code passes, so "0" fails too.
    const Case cases[] = {
        {4711, "4711", true},
        {4711, "04711", false},
        {4711, " 4711", false},
        {4711, "4712", false},
        {4711, "TERVANE2010", true},
        {4711, "tervane2010", false},
        {4711, "TERVANE2010 ", false},
        {4711, "", false},
        {0, "0", true},
        {0, "4711", false},
        {std::nullopt, "4711", false},
        {std::nullopt, "", false},
        {std::nullopt, "0", false},
        {std::nullopt, "TERVANE2010", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFactoryAccessCode(QString::fromLatin1(c.code), c.value), c.accepted)
            << "value " << c.value.value_or(-1) << " code " << c.code;
}

TEST(FactoryAccess, TheSeriesCodeIsItsFactoryAccessValue)
{
    RecordList<Drive_Series_Rec> series{100};
    // The second series has WizardKey 0, yet its Wizard value 4321 is still expected.
    for (const auto& [name, wizardKey, wizard] : {std::tuple{"AX", 7, 1234}, std::tuple{"BX", 0, 4321}}) {
        Drive_Series_Rec* s = series.add();
        s->Index = series.count();
        s->SeriesName = QString::fromLatin1(name);
        s->WizardKey = wizardKey;
        s->Wizard = wizard;
    }
    struct Case
    {
        int series;
        std::optional<int> value;
    };
    // Positions 0, 3 and -1 lie outside the two-entry list, so each gives no value.
    const Case cases[] = {{1, 1234}, {2, 4321}, {0, std::nullopt}, {3, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(SeriesFactoryAccessValue(series, c.series), c.value) << "series " << c.series;
}

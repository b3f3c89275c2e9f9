#include "app/FactoryAccess.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/SeriesCatalogue.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

class FactoryAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSeries_ = CurrentDriveRecord().Series_Index;
        SetSeriesAccessValue([this](int series) -> std::optional<int> {
            asked.push_back(series);
            if (series == 1)
                return 4711;
            if (series == 2)
                return 0;
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        SetSeriesAccessValue({});
        CurrentDriveRecord().Series_Index = savedSeries_;
    }

    std::vector<int> asked;

private:
    int savedSeries_ = 0;
};

} // namespace

TEST_F(FactoryAccessTest, AcceptsTheSeriesCodeAndTheMasterCode)
{
    struct Case
    {
        int series;
        const char* code;
        bool accepted;
    };
    const Case cases[] = {
        {1, "4711", true},        {1, "04711", false},       {1, " 4711", false},        {1, "4712", false},
        {1, "TERVANE2010", true}, {1, "tervane2010", false}, {1, "TERVANE2010 ", false}, {1, "", false},
        {2, "0", true},           {2, "4711", false},        {3, "4711", false},         {3, "", false},
        {0, "4711", false},       {0, "0", false},           {0, "TERVANE2010", true},   {-1, "0", false},
    };
    for (const Case& c : cases) {
        CurrentDriveRecord().Series_Index = c.series;
        EXPECT_EQ(IsFactoryAccessCode(QString::fromLatin1(c.code)), c.accepted)
            << "series " << c.series << " code " << c.code;
    }
    // Without a series the list is never asked.
    for (int series : asked)
        EXPECT_GE(series, 1);
}

TEST(FactoryAccessSeriesList, TheSeriesCodeIsItsFactoryAccessValue)
{
    const RecordList<Drive_Series_Rec> savedSeries = Series_List;
    const int savedIndex = CurrentDriveRecord().Series_Index;
    Series_List.clear();
    for (const auto& [name, wizardKey, wizard] : {std::tuple{"AX", 7, 1234}, std::tuple{"BX", 0, 4321}}) {
        Drive_Series_Rec* s = Series_List.add();
        s->Index = Series_List.count();
        s->SeriesName = QString::fromLatin1(name);
        s->WizardKey = wizardKey;
        s->Wizard = wizard;
    }
    struct Case
    {
        int series;
        const char* code;
        bool accepted;
    };
    const Case cases[] = {{1, "1234", true}, {1, "7", false}, {2, "4321", true},
                          {2, "0", false},   {3, "0", false}, {0, "1234", false}};
    for (const Case& c : cases) {
        CurrentDriveRecord().Series_Index = c.series;
        EXPECT_EQ(IsFactoryAccessCode(QString::fromLatin1(c.code)), c.accepted)
            << "series " << c.series << " code " << c.code;
    }
    Series_List = savedSeries;
    CurrentDriveRecord().Series_Index = savedIndex;
}

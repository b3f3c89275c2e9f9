#pragma once

#include <QString>

#include <optional>

// The unit fields a parameter takes over from the unit list.
struct UnitFields
{
    QString UnitName; // the text shown behind values
    QString Unit;     // the second unit text
    double UnitCoef = 0;
    int UnitDigit = 0;
};

// What the value operations need of the drive series catalogue and the unit list: the finders by
// value, the series' factory access value and the units. The program answers from the catalogue
// read at start-up; tests hand in their own.
class DriveCatalogue
{
public:
    virtual ~DriveCatalogue() = default;

    // 1-based index of the first model, control method or initialization mode of the series with
    // that value; 0 when there is none or the series index is out of range.
    virtual int FindModel(int series, int value) const = 0;
    virtual int FindControlMethod(int series, int value) const = 0;
    virtual int FindInitMode(int series, int value) const = 0;
    // The series' factory access value (Wizard); nothing for a series index out of range.
    virtual std::optional<int> FactoryAccessValue(int series) const = 0;
    // The first unit of the unit list with that UnitID.
    virtual std::optional<UnitFields> FindUnit(int unitId) const = 0;
};

// The catalogue the value operations use.
const DriveCatalogue& AppCatalogue();
// Installs a catalogue (nullptr: the program's own again).
void SetAppCatalogue(const DriveCatalogue* catalogue);

/*
 * Appends one monitor row from the database to the drive record and derives what the table holds
 * only indirectly. The parameter indices of the range tags are resolved through a case-folded
 * index of parameter Constants, which IndexConstants builds once. The monitor group comes from the
 * shape of the Constant. IndexConstants has to run after the parameters are loaded and before any
 * row is read, since the tag indices point into the parameter list.
 */
#include "datamodel/MonitorRecordReader.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterRecordReader.h"
#include "datamodel/SqliteDatabase.h"

namespace {

// The index of the first parameter whose Constant equals the tag ignoring case; 0 when none.
int findTagParameter(const ConstantIndex& constants, const QString& tag)
{
    // The key is case-folded exactly as IndexConstants folds it; otherwise a tag that differs only
    // in letter case would miss.
    return constants.value(tag.toCaseFolded(), 0);
}

void resolveRange(const Drive_Prm_Array& d, const ConstantIndex& constants, MON_Rec& m)
{
    // Both indices are reset first, so a monitor without tags keeps 0, which UpdateMonitorRange's
    // lookups treat as none.
    m.MinTag_Parameter = 0;
    m.MaxTag_Parameter = 0;
    // A row with no range and no tags gets the default range 0..1000.
    if (m.MinRange == 0 && m.MaxRange == 0 && m.MinTag.isEmpty() && m.MaxTag.isEmpty()) {
        m.MaxRange = 1000;
        return;
    }
    if (!m.MinTag.isEmpty()) {
        m.MinTag_Parameter = findTagParameter(constants, m.MinTag);
        // If MaxTag equals the Constant of the parameter found for MinTag (an exact,
        // case-sensitive comparison), the index is reused. Otherwise MaxTag is looked up on its
        // own below.
        if (m.MinTag_Parameter > 0 && m.MaxTag == d.Parameters[m.MinTag_Parameter].Constant)
            m.MaxTag_Parameter = m.MinTag_Parameter;
    }
    if (!m.MaxTag.isEmpty() && m.MaxTag_Parameter == 0)
        m.MaxTag_Parameter = findTagParameter(constants, m.MaxTag);
}

bool isDigit(QChar c, char from)
{
    return c >= QLatin1Char(from) && c <= QLatin1Char('9');
}

// Monitors numbered "U<1..9>-<00..99>" and shown in some control method form the monitor groups.
void decideGroup(MON_Rec& m)
{
    const QString& c = m.Constant;
    // Example: "U1-05" passes (5 characters, 'U', '1' within 1..9, '-', two digits). "U0-05" fails
    // because the second character must be 1..9. A monitor also has to be shown in some control
    // method.
    if (c.size() == 5 && c.at(0) == QLatin1Char('U') && isDigit(c.at(1), '1') &&
        c.at(2) == QLatin1Char('-') && isDigit(c.at(3), '0') && isDigit(c.at(4), '0') &&
        ShownInAnyControlMethod(m.ControlDisp)) {
        m.Group_Letter = QLatin1Char('U');
        m.Group_Digit = c.at(1);
        // mid(3, 2) of "U1-05" is "05", and toInt makes it 5.
        m.Group_Number = static_cast<int16_t>(c.mid(3, 2).toInt());
    } else {
        m.Group_Letter = QLatin1Char('-');
        m.Group_Digit = QLatin1Char('-');
        m.Group_Number = 0;
    }
}

} // namespace

ConstantIndex IndexConstants(const Drive_Prm_Array& d)
{
    ConstantIndex index;
    index.reserve(d.Parameter_Count());
    // Walking from last to first lets earlier parameters overwrite later ones with the same folded
    // Constant. Example: parameters 3 and 7 both named "a1-01" leave 3.
    for (int i = d.Parameter_Count(); i >= 1; --i)
        index.insert(d.Parameters[i].Constant.toCaseFolded(), i); // the first one wins
    return index;
}

void ReadMonitorRow(Drive_Prm_Array& d, const SqliteRows& row, const ConstantIndex& constants)
{
    // add gives nullptr when the monitor list is full; the row is then dropped without a report.
    MON_Rec* m = d.Monitors.add();
    if (!m)
        return;
    auto integer = [&row](const char* column) { return row.integer(QString::fromLatin1(column)); };
    auto text = [&row](const char* column) { return row.text(QString::fromLatin1(column)); };
    using M = Schema::Monitor;

    m->Constant = text(M::Constant);
    m->MonName = text(M::MonName);
    m->UnitName = text(M::UnitName);
    m->GroupID = integer(M::GroupID);
    m->fixed_id = integer(M::fixed_id);
    m->BitPosition = integer(M::BitPosition);
    // Monitor_Count already includes the new monitor, so the status slot for fixed_id receives
    // this monitor's 1-based index.
    d.SetStatusMonitor(m->fixed_id, d.Monitor_Count());
    m->UnitID.Initialise(integer(M::UnitID));
    m->PrmUnitID = integer(M::PrmUnitID);
    m->Address = integer(M::Address);
    m->NewAddress = integer(M::NewAddress);
    m->EditType = integer(M::EditType);
    m->UnitCoef.Initialise(row.real(QString::fromLatin1(M::UnitCoef)));
    m->Size = integer(M::size);
    m->MinTag = text(M::MinTag);
    m->MaxTag = text(M::MaxTag);
    m->MinRange = integer(M::MinRange);
    m->MaxRange = integer(M::MaxRange);
    m->ControlDisp = text(M::ControlDisp);
    m->DispType = integer(M::DispType);
    m->UnitDigit.Initialise(integer(M::UnitDigit));
    // resolveRange needs the ranges and tags read above. decideGroup needs Constant and
    // ControlDisp.
    resolveRange(d, constants, *m);
    decideGroup(*m);
}

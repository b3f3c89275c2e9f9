/*
 * Reads one row of a Parameter table into a new PRM_Rec appended to the drive record, then decides
 * its grouping from its Constant, ControlDisp and OfflineEdit. The unit is applied right after
 * UNITID is set. The selection list is loaded once every field is filled. A failed list load or a
 * failed group decision removes the appended record before returning false. Only a row that is
 * kept registers its fixed_id as a special parameter.
 */
#include "datamodel/ParameterRecordReader.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/SqliteDatabase.h"

namespace {

// Blanks and control characters at both ends go, as scripts are stored with stray line ends.
QString trimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Any code unit at or below 0x20 is stripped, so "  x\r\n" becomes "x". An all-blank script
    // becomes empty, which leaves Has_Script false.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

} // namespace

bool ShownInAnyControlMethod(const QString& controlDisp)
{
    // The digits '0'..'2' and punctuation do not count: "012" is shown in no control method, while
    // "01A" is shown in some.
    for (QChar c : controlDisp) {
        const char16_t u = c.unicode();
        if ((u >= u'3' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

bool DecideParameterGroup(PRM_Rec& p)
{
    // Characters, not UTF-16 units: a Constant written with characters beyond the basic plane still
    // has five of them.
    const QList<uint> chars = p.Constant.toUcs4();
    const bool groupParameter = chars.size() == 5 && ShownInAnyControlMethod(p.ControlDisp);
    // Every group field is reset first, so a parameter that returns early carries no earlier
    // decision.
    p.Refresh = false;
    p.Group_Letter = QLatin1Char('-');
    p.Group_Digit = QLatin1Char('-');
    p.Group_Number = 0;
    p.In_Groups = false;
    p.Editable = false;
    if (!groupParameter)
        return true;
    // Any visible five-character parameter is refreshed, even when it cannot be edited offline.
    p.Refresh = true;
    if (p.OfflineEdit != 1)
        return true;
    // The fourth and fifth characters form the group number. For example, "b1-02" gives letter
    // 'b', digit '1' and number 2; a non-digit there rejects the row.
    if (!isDigit(chars[3]) || !isDigit(chars[4]))
        return false;
    const QString letter = QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[0]), 1);
    const QString digit = QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[1]), 1);
    // A group letter or digit beyond the basic plane cannot be held; such a parameter is not grouped.
    if (letter.size() != 1 || digit.size() != 1)
        return true;
    p.Group_Letter = letter.at(0);
    p.Group_Digit = digit.at(0);
    p.Group_Number = static_cast<int16_t>((chars[3] - U'0') * 10 + (chars[4] - U'0'));
    p.In_Groups = true;
    p.Editable = true;
    return true;
}

bool ReadParameterRow(Drive_Prm_Array& d, const SqliteRows& row, DriveRecordServices& services,
                      Prompter& rowMessages)
{
    PRM_Rec* p = d.Parameters.add();
    if (!p)
        return false;
    // The count is taken after the append, so it is the new parameter's position in the list.
    const int index = d.Parameter_Count();
    auto integer = [&row](const char* column) { return row.integer(QString::fromLatin1(column)); };
    auto text = [&row](const char* column) { return row.text(QString::fromLatin1(column)); };
    using P = Schema::Parameter;

    p->ParameterID = integer(P::ParameterID);
    p->Constant = text(P::Constant);
    p->ParamName = text(P::ParamName);
    p->UNITID.Initialise(integer(P::UnitID));
    services.ApplyParameterUnit(d, index, 1);
    p->CategoryName = text(P::CategoryName);
    p->CategoryNameID = integer(P::CategoryNameID);
    p->Address = integer(P::Address);
    p->NewAddress = integer(P::NewAddress);
    p->DependScript = trimControls(text(P::DependScript));
    p->Has_Script = !p->DependScript.isEmpty();
    p->Selection.Entry_Count.Initialise(0);
    p->Selection.Any_Value_Allowed = false;
    p->EditType = integer(P::EditType);
    p->Dispflg = integer(P::Dispflg);
    p->MIN.Initialise(integer(P::MinVal));
    p->MAX.Initialise(integer(P::MaxVal));
    // UnitCoef and UnitDigit are initialised from the row after the unit was applied, so the row's
    // own values are the ones that remain.
    p->UnitCoef.Initialise(row.real(QString::fromLatin1(P::UnitCoef)));
    p->Size = integer(P::size);
    p->LimitCheck = integer(P::LimitCheck);
    // The default seeds DEF, PREVAL and VAL alike, so a freshly read parameter shows no change.
    const int def = integer(P::DefVal);
    p->DEF.Initialise(def);
    p->PREVAL.Initialise(def);
    p->VAL.Initialise(def);
    p->ControlDisp = text(P::ControlDisp);
    p->DISPTYPE.Initialise(integer(P::DispType));
    p->DISP.Initialise(integer(P::Dispflg));
    p->UnitDigit.Initialise(integer(P::UnitDigit));
    p->OfflineEdit = integer(P::OffLineEdit);
    p->UserConst = integer(P::UserConst);
    p->fixed_id = integer(P::fixed_id);
    p->Changeflg = integer(P::Changeflg);
    p->SELECTID.Initialise(integer(P::SelectID));
    // The tree indexes stay -1 until the group tree is built.
    p->TreeGroupIndex = -1;
    p->TreeSubGroupIndex = -1;

    // A SELECTID below 1 means the parameter has no list, and the short-circuit skips the load.
    const bool listRead = p->SELECTID.Committed < 1 || services.LoadSelectionList(d, index, 1, rowMessages);
    if (!listRead || !DecideParameterGroup(*p)) {
        // Removing the record undoes the append, so false always leaves the record as it was.
        d.Parameters.removeAt(index);
        return false;
    }
    // Only a row that stays may take a special slot.
    d.SetSpecialParameter(p->fixed_id, index);
    return true;
}

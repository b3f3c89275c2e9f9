#include "datamodel/DerivedKinds.h"

namespace {

using Columns = std::vector<QString>;

Columns cols(std::initializer_list<const char*> names)
{
    Columns out;
    for (const char* n : names)
        out.push_back(QString::fromLatin1(n));
    return out;
}

Columns concat(const Columns& a, const Columns& b)
{
    Columns out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A name looked up in a derived name table: name := DefLang (and second := Lang1), then, where
// the default language has no text, name := Lang1.
void nameFill(std::vector<DerivedFill>& fills, const QString& table, bool derived, const char* localKey,
              const char* joinKey, const char* name, const char* second = nullptr)
{
    DerivedFill f{table, derived, QString::fromLatin1(localKey), QString::fromLatin1(joinKey), {}, false};
    f.assignments.emplace_back(QString::fromLatin1(name), QStringLiteral("DefLang"));
    if (second)
        f.assignments.emplace_back(QString::fromLatin1(second), QStringLiteral("Lang1"));
    fills.push_back(f);
    DerivedFill fallback{table, derived, f.localKey, f.joinKey, {}, true};
    fallback.assignments.emplace_back(QString::fromLatin1(name), QStringLiteral("Lang1"));
    fills.push_back(fallback);
}

void unitsFill(std::vector<DerivedFill>& fills)
{
    DerivedFill f{QStringLiteral("Units"),  false, QStringLiteral("UnitID"),
                  QStringLiteral("UnitID"), {},    false};
    for (const char* c : {"UnitName", "Unit", "UnitCoef", "UnitDigit"})
        f.assignments.emplace_back(QString::fromLatin1(c), QString::fromLatin1(c));
    fills.push_back(f);
}

void helpFill(std::vector<DerivedFill>& fills)
{
    DerivedFill f{QStringLiteral("StrHelp"), false, QStringLiteral("HelpID"),
                  QStringLiteral("HelpID"),  {},    false};
    f.assignments.emplace_back(QStringLiteral("HelpPath"), QStringLiteral("DefLang"));
    fills.push_back(f);
}

// A name table: an identifier and the name in two languages, copied from the shared table.
DerivedKind nameKind(const char* kind, int step, const char* changeTable, const char* key)
{
    return {QString::fromLatin1(kind),
            step,
            true,
            QString::fromLatin1(changeTable),
            cols({key}),
            cols({"DefLang", "Lang1"}),
            cols({key, "DefLang", "Lang1"}),
            DerivedKind::Removal::ByKey,
            {}};
}

// A base table with one key whose add rows carry the key and the changed columns.
DerivedKind keyedKind(const char* kind, int step, const char* changeTable, const char* key,
                      const Columns& changed)
{
    const Columns keys = cols({key});
    return {QString::fromLatin1(kind),
            step,
            false,
            QString::fromLatin1(changeTable),
            keys,
            changed,
            concat(keys, changed),
            DerivedKind::Removal::ByKey,
            {}};
}

std::vector<DerivedKind> buildKinds()
{
    using R = DerivedKind::Removal;
    std::vector<DerivedKind> k;

    k.push_back(nameKind("StrParameter", 1, "FirmStrParam", "ParamNameID"));
    k.push_back(nameKind("StrParamSelect", 1, "FirmStrParamSelect", "SelectNameID"));

    DerivedKind parameter =
        keyedKind("Parameter", 1, "FirmParam", "ParameterID",
                  cols({"Constant",  "ParamNameID", "CategoryNameID", "SelectID",   "Address",
                        "size",      "MinVal",      "MaxVal",         "DefVal",     "UnitID",
                        "Changeflg", "Dispflg",     "EditType",       "DispType",   "ControlDisp",
                        "PassEdit",  "OffLineEdit", "UserConst",      "LimitCheck", "DispMon",
                        "DispUser",  "MotorType",   "DependScript",   "HelpID",     "fixed_id"}));
    nameFill(parameter.fills, QStringLiteral("StrCategory"), false, "CategoryNameID", "CategoryNameID",
             "CategoryName");
    nameFill(parameter.fills, QStringLiteral("StrParameter"), true, "ParamNameID", "ParamNameID", "ParamName",
             "PName");
    unitsFill(parameter.fills);
    helpFill(parameter.fills);
    k.push_back(parameter);

    DerivedKind paramSelect = keyedKind("ParamSelect", 1, "FirmParamSelect", "ParamSelectID",
                                        cols({"SelectID", "SelectNameID", "DispOrder", "Val", "MinVal",
                                              "MaxVal", "ActionType", "ControlDisp", "OffLineEdit", "Key"}));
    nameFill(paramSelect.fills, QStringLiteral("StrParamSelect"), true, "SelectNameID", "SelectNameID",
             "SelectName", "SName");
    paramSelect.lookupColumns = cols({"SelectID"});
    k.push_back(paramSelect);

    const Columns editKeys = cols({"MenuID", "DriveStatus", "ParameterID"});
    k.push_back({QStringLiteral("ParamEditCheck"),
                 2,
                 false,
                 QStringLiteral("FirmParamEditCheck"),
                 editKeys,
                 {},
                 editKeys,
                 R::PerRow,
                 {}});

    k.push_back(nameKind("StrAlarm", 3, "FirmStrAlarm", "AlarmNameID"));
    DerivedKind alarm{QStringLiteral("Alarm"),
                      3,
                      false,
                      QStringLiteral("FirmAlarm"),
                      cols({"AlarmID", "AlarmType"}),
                      cols({"AlarmNameID", "AlarmCode", "HelpID", "fixed_id"}),
                      cols({"AlarmID", "AlarmNameID", "AlarmCode", "AlarmType", "HelpID", "fixed_id"}),
                      R::PerRow,
                      {}};
    nameFill(alarm.fills, QStringLiteral("StrAlarm"), true, "AlarmNameID", "AlarmNameID", "AlarmName",
             "AName");
    helpFill(alarm.fills);
    k.push_back(alarm);

    const Columns changeKeys = cols({"ID", "GrpVal", "SetVal", "ParameterID"});
    const Columns changeValues = cols({"MinVal", "MaxVal", "DefVal"});
    k.push_back({QStringLiteral("ChangeParamVal"),
                 4,
                 false,
                 QStringLiteral("FirmChangeParamVal"),
                 changeKeys,
                 changeValues,
                 concat(changeKeys, changeValues),
                 R::PerRow,
                 {},
                 cols({"ID", "SetVal", "GrpVal"})});

    k.push_back(nameKind("StrFunc", 5, "FirmStrFunc", "FuncNameID"));
    DerivedKind func = keyedKind("Func", 5, "FirmFunc", "FuncID", cols({"FuncNameID", "Useflg"}));
    nameFill(func.fills, QStringLiteral("StrFunc"), true, "FuncNameID", "FuncNameID", "FuncName");
    k.push_back(func);

    k.push_back(nameKind("StrMonitor", 6, "FirmStrMon", "MonNameID"));
    k.push_back(nameKind("StrMonBit", 6, "FirmStrMonBit", "BitNameID"));
    k.push_back(nameKind("StrTerminal", 6, "FirmStrTerminal", "TerminalNameID"));
    k.push_back(nameKind("StrVisualMonitor", 6, "FirmStrVisualMonitor", "VisualMonStringID"));

    DerivedKind monitor = keyedKind(
        "Monitor", 6, "FirmMon", "MonitorID",
        cols({"Constant",    "MonNameID", "GroupID", "OnBitNameID", "OffBitNameID", "BitPosition", "BitRange",
              "AdrType",     "Address",   "size",    "UnitID",      "PrmUnitID",    "EditType",    "DispType",
              "ControlDisp", "Order",     "Order2",  "MotorType",   "HelpID",       "fixed_id"}));
    nameFill(monitor.fills, QStringLiteral("StrMonitor"), true, "MonNameID", "MonNameID", "MonName", "MName");
    nameFill(monitor.fills, QStringLiteral("StrMonBit"), true, "OnBitNameID", "BitNameID", "OnBitName",
             "OnBName");
    nameFill(monitor.fills, QStringLiteral("StrMonBit"), true, "OffBitNameID", "BitNameID", "OffBitName",
             "OffBName");
    unitsFill(monitor.fills);
    helpFill(monitor.fills);
    k.push_back(monitor);

    DerivedKind visual =
        keyedKind("VisualMonItem", 6, "FirmVisualMonItem", "ItemID",
                  cols({"TerminalID", "ItemType", "ItemRect_X", "ItemRect_Y", "ItemRect_CX", "ItemRect_CY",
                        "NumberKind", "TargetNumber", "MultiStepPattern", "MultiStepCondition", "StringID1",
                        "String1", "StringID2", "String2", "Notes"}));
    nameFill(visual.fills, QStringLiteral("StrVisualMonitor"), true, "StringID1", "VisualMonStringID",
             "String1");
    nameFill(visual.fills, QStringLiteral("StrVisualMonitor"), true, "StringID2", "VisualMonStringID",
             "String2");
    k.push_back(visual);

    // An added terminal carries no monitor number.
    DerivedKind terminal =
        keyedKind("Terminal", 6, "FirmTerminal", "TerminalID",
                  cols({"TerminalNameID", "TerminalName", "ParameterNumber", "MonitorNumber"}));
    terminal.added = cols({"TerminalID", "TerminalNameID", "TerminalName", "ParameterNumber"});
    nameFill(terminal.fills, QStringLiteral("StrTerminal"), true, "TerminalNameID", "TerminalNameID",
             "TerminalName");
    k.push_back(terminal);

    k.push_back(keyedKind("MultiStepInfo", 6, "FirmMultiStepInfo", "MultiStepInfoID",
                          cols({"MultiStepKind", "MultiStepValue"})));

    k.push_back({QStringLiteral("InvForm"),
                 7,
                 false,
                 QStringLiteral("FirmInvForm"),
                 cols({"kVAval"}),
                 cols({"FormName", "Capacity", "Voltage"}),
                 cols({"InverterID", "kVAval", "FormName", "Capacity", "Voltage"}),
                 R::PerRow,
                 {}});
    return k;
}

} // namespace

const std::vector<DerivedKind>& DerivedKinds()
{
    static const std::vector<DerivedKind> kinds = buildKinds();
    return kinds;
}

const std::vector<QString>& DerivedDropOrder()
{
    static const std::vector<QString> order = [] {
        return cols({"Alarm", "StrAlarm", "ChangeParamVal", "Parameter", "ParamSelect", "StrParameter",
                     "StrParamSelect", "ParamEditCheck", "StrFunc", "Func", "InvForm", "Monitor",
                     "StrMonitor", "StrMonBit", "Terminal", "MultiStepInfo", "VisualMonItem", "StrTerminal",
                     "StrVisualMonitor"});
    }();
    return order;
}

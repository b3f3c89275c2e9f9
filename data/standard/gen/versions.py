"""Change rows (Firm tables) of the later software versions of each series.

A change row (ChangeType 1) carries every changed column of its kind, so it starts as a copy of the
row it replaces. Each version changes, adds and removes parameters, selection entries, monitors,
faults and models, as the release notes in the comments say.
"""

import copy

import catalogue
import content

CHANGE, ADD, REMOVE = 1, 2, 3

FIRM_PARAM_COLUMNS = [c for c in content.PARAM_COLUMNS if c != "NewAddress"]
FIRM_MONITOR_COLUMNS = [c for c in content.MONITOR_COLUMNS
                        if c not in ("NewAddress", "MinTag", "MaxTag", "MinRange", "MaxRange")]


class Changes:
    def __init__(self):
        self.rows = {}

    def add(self, table, change_type, series, version, row):
        r = dict(ChangeType=change_type, InverterID=series.inverter_id, Version=version)
        r.update(row)
        self.rows.setdefault(table, []).append(r)


def param_row(sc, const):
    row = copy.deepcopy(sc.by_const[const.upper()])
    return {k: row.get(k) for k in FIRM_PARAM_COLUMNS}


def new_param(sc, names, param_id, const, name, unit_key, lo, hi, de, address, select_id=0,
              methods="all", run=0, dt=1):
    s = sc.series
    unit = content.unit_of(s, s.unit(unit_key))
    coef = unit[4]
    return dict(ParameterID=param_id, Constant=const, ParamNameID=names.param.reserve(name),
                CategoryNameID=catalogue.CATEGORY_BY_LETTER[const[0]], SelectID=select_id,
                Address=address, size=2, MinVal=round(lo / coef), MaxVal=round(hi / coef),
                DefVal=round(de / coef), UnitID=unit[0], Changeflg=run, Dispflg=1,
                EditType=2 if select_id else 1, DispType=dt,
                ControlDisp=content.access_text(s, methods), PassEdit=0, OffLineEdit=1, UserConst=0,
                LimitCheck=0, DispMon=0, DispUser=0, MotorType=0, DependScript=None,
                HelpID=names.help.id(f"parameters/{s.name.lower()}/{const[:2]}.htm"), fixed_id=0)


def free_address(sc, near):
    used = {p["Address"] for p in sc.params}
    address = near
    while address in used:
        address += 1
    return address


def str_add(ch, table, id_column, series, version, new_id, text):
    ch.add(table, ADD, series, version, {id_column: new_id, "DefLang": text, "Lang1": text})


def model_changes(ch, sc, names, version, model):
    """A new model: the form row, its selection entry and its data rows."""
    s = sc.series
    ch.add("FirmInvForm", ADD, s, version, dict(kVAval=model[0], FormName=model[3], Capacity=model[1],
                                                 Voltage=model[2]))
    name_id = names.select.reserve(content.model_entry_name(model))
    str_add(ch, "FirmStrParamSelect", "SelectNameID", s, version, name_id, content.model_entry_name(model))
    select_id = sc.by_const["O2-04"]["SelectID"]
    order = 1 + max(r["DispOrder"] for r in sc.selects if r["SelectID"] == select_id)
    ch.add("FirmParamSelect", ADD, s, version,
           dict(ParamSelectID=s.inverter_id * 10000 + 9000 + model[0], SelectID=select_id,
                SelectNameID=name_id, DispOrder=order, Val=format(model[0], "X"), MinVal=None,
                MaxVal=None, ActionType=0, ControlDisp=content.access_text(s, "all"), OffLineEdit=1,
                Key=order))
    for row in sc.model_cpv(model):
        ch.add("FirmChangeParamVal", ADD, s, version, row)


def build(contents, names):
    ch = Changes()
    for sc in contents:
        s = sc.series
        v1, v2, v3 = (v for v, _ in s.versions)

        # Version 2: braking transistor protection and keypad backlight added, fast stop time
        # default shortened, a digital input function and a serial monitor added, larger models.
        row = param_row(sc, "C1-09")
        row["DefVal"] = 50
        ch.add("FirmParam", CHANGE, s, v2, row)
        no_yes = sc.select_ids["no_yes"]
        for pid, const, name, unit, lo, hi, de, sel in (
                (s.inverter_id * 10000 + 901, "L8-55", "Internal Braking Transistor Protection",
                 "none", 0, 1, 1, no_yes),
                (s.inverter_id * 10000 + 902, "o1-06", "Keypad Backlight Brightness", "%", 0, 100, 80, 0)):
            address = free_address(sc, sc.by_const[const[:2].upper() + "-01"]["Address"] + 40)
            row = new_param(sc, names, pid, const, name, unit, lo, hi, de, address, sel)
            str_add(ch, "FirmStrParam", "ParamNameID", s, v2, row["ParamNameID"], name)
            ch.add("FirmParam", ADD, s, v2, row)
            ch.add("FirmParamEditCheck", ADD, s, v2, dict(MenuID=1, DriveStatus=0, ParameterID=pid))
        renamed = param_row(sc, "b1-17")
        ch.add("FirmStrParam", CHANGE, s, v2, dict(ParamNameID=renamed["ParamNameID"],
                                                     DefLang="Run Command Accepted at Power Up",
                                                     Lang1="Run Command Accepted at Power Up"))
        din = sc.select_ids["digital_in"]
        name_id = names.select.reserve("Communication Test Mode")
        str_add(ch, "FirmStrParamSelect", "SelectNameID", s, v2, name_id, "Communication Test Mode")
        ch.add("FirmParamSelect", ADD, s, v2,
               dict(ParamSelectID=s.inverter_id * 10000 + 8001, SelectID=din, SelectNameID=name_id,
                    DispOrder=99, Val="67", MinVal=None, MaxVal=None, ActionType=0,
                    ControlDisp=content.access_text(s, "all"), OffLineEdit=1, Key=99))
        mon_name = names.monitor.reserve("Frequency Reference from Serial Communication")
        str_add(ch, "FirmStrMon", "MonNameID", s, v2, mon_name, "Frequency Reference from Serial Communication")
        u101 = next(m for m in sc.monitors if m["Constant"] == "U1-01")
        added = {k: u101.get(k) for k in content.MONITOR_COLUMNS}
        # An added row carries no range or tags: the range comes from d1-01 (0 to E1-04).
        added.update(MonitorID=s.inverter_id * 1000 + 901, Constant="U4-20", MonNameID=mon_name, GroupID=6,
                     Address=content.MONITOR_BASE["U4"] + 20, Order=901,
                     PrmUnitID=sc.by_const["D1-01"]["ParameterID"])
        ch.add("FirmMon", ADD, s, v2, {k: added[k] for k in FIRM_MONITOR_COLUMNS})
        alarm_name = names.alarm.reserve("Control Circuit Voltage Monitor Error")
        str_add(ch, "FirmStrAlarm", "AlarmNameID", s, v2, alarm_name, "Control Circuit Voltage Monitor Error")
        ch.add("FirmAlarm", ADD, s, v2, dict(AlarmID=0x47, AlarmNameID=alarm_name, AlarmCode="HW-08",
                                            AlarmType=0, HelpID=names.help.id("faults/hw-08.htm"),
                                            fixed_id=0))
        for version, model in catalogue.ADDED_MODELS[s.name]:
            model_changes(ch, sc, names, version, model)
        func_name = names.func.reserve("Safe Torque Off Monitoring")
        str_add(ch, "FirmStrFunc", "FuncNameID", s, v2, func_name, "Safe Torque Off Monitoring")
        ch.add("FirmFunc", ADD, s, v2, dict(FuncID=len(sc.funcs) + 1, FuncNameID=func_name, Useflg=1))
        term_name = names.terminal.reserve("Terminal HC")
        str_add(ch, "FirmStrTerminal", "TerminalNameID", s, v2, term_name, "Terminal HC")
        ch.add("FirmTerminal", ADD, s, v2, dict(TerminalID=len(sc.terminals) + 1, TerminalNameID=term_name,
                                               TerminalName=None, ParameterNumber=0))
        vis_name = names.visual.reserve("HC")
        str_add(ch, "FirmStrVisualMonitor", "VisualMonStringID", s, v2, vis_name, "HC")
        ch.add("FirmVisualMonItem", ADD, s, v2,
               dict(ItemID=len(sc.visual) + 1, TerminalID=len(sc.terminals) + 1, ItemType=1, ItemRect_X=20,
                    ItemRect_Y=20 + 28 * len(sc.visual), ItemRect_CX=16, ItemRect_CY=16, NumberKind=0,
                    TargetNumber=0, MultiStepPattern=0, MultiStepCondition=0, StringID1=vis_name,
                    String1=None, StringID2=sc.visual[0]["StringID2"], String2=None,
                    Notes="safety input, no monitor"))
        ch.add("FirmMultiStepInfo", CHANGE, s, v2, dict(MultiStepInfoID=17, MultiStepKind=3,
                                                          MultiStepValue=sc.by_const["D1-17"]["ParameterID"]))
        ch.add("FirmStrMonBit", CHANGE, s, v2, dict(BitNameID=names.bit.id("Energized"),
                                                     DefLang="Energized (Closed)", Lang1="Energized (Closed)"))

        # Version 3: phase order selection dropped, wider transmit wait and restart ranges, Swing
        # PWM withdrawn, the serial error code monitor dropped, DC bus monitor range narrowed, the
        # PID feedback loss alarm dropped, an EEPROM fault renamed, model frames renamed.
        ch.add("FirmParam", REMOVE, s, v3, dict(ParameterID=sc.by_const["B1-14"]["ParameterID"]))
        row = param_row(sc, "H5-06")
        row["MinVal"] = 0
        ch.add("FirmParam", CHANGE, s, v3, row)
        row = param_row(sc, "L5-01")
        row["MaxVal"] = 20
        ch.add("FirmParam", CHANGE, s, v3, row)
        swing = next(r for r in sc.selects if r["SelectID"] == sc.select_ids["carrier"] and r["Val"] == "7")
        ch.add("FirmParamSelect", REMOVE, s, v3, dict(ParamSelectID=swing["ParamSelectID"]))
        u119 = next(m for m in sc.monitors if m["Constant"] == "U1-19")
        ch.add("FirmMon", REMOVE, s, v3, dict(MonitorID=u119["MonitorID"]))
        u107 = next(m for m in sc.monitors if m["Constant"] == "U1-07")
        changed = {k: u107[k] for k in FIRM_MONITOR_COLUMNS}
        changed["MonNameID"] = names.monitor.id("DC Bus Voltage")
        ch.add("FirmMon", CHANGE, s, v3, changed)
        ch.add("FirmStrMon", CHANGE, s, v3, dict(MonNameID=names.monitor.id("DC Bus Voltage"),
                                                  DefLang="Main Circuit DC Voltage",
                                                  Lang1="Main Circuit DC Voltage"))
        ch.add("FirmAlarm", REMOVE, s, v3, dict(AlarmID=0x27, AlarmNameID=None, AlarmCode=None, AlarmType=1,
                                               HelpID=None, fixed_id=None))
        err = next(a for a in sc.alarms if a["AlarmCode"] == "Err")
        ch.add("FirmAlarm", CHANGE, s, v3, dict(AlarmID=err["AlarmID"], AlarmNameID=err["AlarmNameID"],
                                               AlarmCode="EEP", AlarmType=0, HelpID=err["HelpID"],
                                               fixed_id=0))
        last = sc.models[-1]
        ch.add("FirmInvForm", CHANGE, s, v3, dict(kVAval=last[0], FormName=last[3] + "R", Capacity=last[1],
                                                   Voltage=last[2]))
        ch.add("FirmParamEditCheck", REMOVE, s, v3,
               dict(MenuID=1, DriveStatus=0, ParameterID=s.inverter_id * 10000 + 902))
        ch.add("FirmFunc", CHANGE, s, v3, dict(FuncID=1, FuncNameID=sc.funcs[0]["FuncNameID"], Useflg=0))
        ch.add("FirmTerminal", REMOVE, s, v3, dict(TerminalID=len(sc.terminals) + 1))
        ch.add("FirmVisualMonItem", REMOVE, s, v3, dict(ItemID=len(sc.visual) + 1))
        ch.add("FirmMultiStepInfo", REMOVE, s, v3, dict(MultiStepInfoID=17))
        if s.big:
            # The 160 kW model's motor data row for the no-load current is corrected.
            model = sc.models[-1]
            row = next(r for r in sc.model_cpv(model) if r["ParameterID"] == sc.by_const["E2-03"]["ParameterID"])
            row = dict(row)
            row["DefVal"] = row["DefVal"] - 20
            ch.add("FirmChangeParamVal", CHANGE, s, v3, row)
        else:
            # The 3.7 kW 200 V model is discontinued.
            model = next(m for m in sc.models if m[0] == 0x25)
            ch.add("FirmInvForm", REMOVE, s, v3, dict(kVAval=model[0], FormName=None, Capacity=None, Voltage=None))
            entry = next(r for r in sc.selects if r["SelectID"] == sc.by_const["O2-04"]["SelectID"]
                         and r["Val"] == format(model[0], "X"))
            ch.add("FirmParamSelect", REMOVE, s, v3, dict(ParamSelectID=entry["ParamSelectID"]))
            for row in sc.model_cpv(model):
                ch.add("FirmChangeParamVal", REMOVE, s, v3, row)
    return ch

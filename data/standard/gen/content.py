"""Rows of the twelve base tables of one drive series."""

import catalogue
import monitors as mon
import motordata
import parameters
import scripts
from faults import ENCODER_ONLY, FAULTS
from selections import LISTS

PARAM_COLUMNS = ["ParameterID", "Constant", "ParamNameID", "CategoryNameID", "SelectID", "Address",
                 "NewAddress", "size", "MinVal", "MaxVal", "DefVal", "UnitID", "Changeflg", "Dispflg",
                 "EditType", "DispType", "ControlDisp", "PassEdit", "OffLineEdit", "UserConst",
                 "LimitCheck", "DispMon", "DispUser", "MotorType", "DependScript", "HelpID", "fixed_id"]
SELECT_COLUMNS = ["ParamSelectID", "SelectID", "SelectNameID", "DispOrder", "Val", "MinVal", "MaxVal",
                  "ActionType", "ControlDisp", "OffLineEdit", "Key"]
MONITOR_COLUMNS = ["MonitorID", "Constant", "MonNameID", "GroupID", "OnBitNameID", "OffBitNameID",
                   "BitPosition", "BitRange", "AdrType", "Address", "NewAddress", "size", "UnitID",
                   "PrmUnitID", "EditType", "DispType", "ControlDisp", "Order", "Order2", "MotorType",
                   "HelpID", "fixed_id", "MinTag", "MaxTag", "MinRange", "MaxRange"]
ALARM_COLUMNS = ["AlarmID", "AlarmNameID", "AlarmCode", "AlarmType", "HelpID", "fixed_id"]
CPV_COLUMNS = ["ID", "GrpVal", "SetVal", "ParameterID", "MinVal", "MaxVal", "DefVal"]
FORM_COLUMNS = ["InverterID", "kVAval", "FormName", "Capacity", "Voltage"]

# Register blocks: reserved command registers of the drive link.
RESERVED = range(0x0900, 0x0920)
MONITOR_BASE = {"U1": 0x0040, "U2": 0x0060, "U3": 0x0070, "U4": 0x00A0, "U5": 0x00C0, "U6": 0x00D0}


def unit_of(series, key):
    return catalogue.UNIT_BY_KEY[series.unit(key)]


def to_raw(series, unit_key, value):
    if value is None:
        return None
    coef = unit_of(series, unit_key)[4]
    return int(round(value / coef))


def methods_of(series, tag):
    return [m for m in series.methods if m in catalogue.METHOD_TAGS[tag]]


def access_text(series, tag, char="B"):
    if tag == "factory":
        return "F" * len(series.methods)
    available = set(methods_of(series, tag or "all"))
    return "".join(char if m in available else "0" for m in series.methods)


def series_lists(series):
    """The selection lists with the series-specific ones filled in."""
    lists = dict(LISTS)
    lists["control"] = [(catalogue.CONTROL_METHODS[m][0], catalogue.CONTROL_METHODS[m][1])
                        for m in series.methods]
    lists["initmode"] = [(value, name) for value, name, _ in series.init_modes]
    lists["model"] = [(model[0], model_entry_name(model)) for model in catalogue.MODELS[series.name]]
    return lists


def model_entry_name(model):
    return f"{model[1]} kW, {model[2]} V ({model[3]})"


class SeriesContent:
    def __init__(self, series, names):
        self.series = series
        self.names = names
        self.lists = series_lists(series)
        self.models = catalogue.MODELS[series.name]
        self.param_defs = [p for p in parameters.PARAMS
                           if p.get("only", series.name) == series.name
                           and methods_of(series, p.get("m", "all"))]
        self.present = {p["const"].upper() for p in self.param_defs}
        self.params = []
        self.by_const = {}
        self.selects = []
        self.select_ids = {}
        self.next_select_row = 1
        self.build_parameters()
        self.build_selections()
        self.cpv = self.build_change_param_val()
        self.monitors = self.build_monitors()
        self.alarms = self.build_alarms()
        self.forms = [dict(InverterID=series.inverter_id, kVAval=m[0], FormName=m[3], Capacity=m[1],
                           Voltage=m[2]) for m in self.models]
        self.versions = [dict(InverterID=series.inverter_id, Version=v, BaseVer=b, Model=series.display)
                         for v, b in series.versions]
        self.build_carried()

    # Parameters --------------------------------------------------------------------------
    def default_overrides(self):
        """Base defaults follow the first model, heavy duty and the standard region."""
        first = self.models[0]
        values = {}
        for rows in (motordata.model_rows(self.series, first), motordata.duty_rows(self.series, first, 0),
                     motordata.region_rows(self.series, 0), motordata.tuning_rows(self.series, first)):
            for const, triple in rows.items():
                old = values.get(const, (None, None, None))
                values[const] = tuple(n if n is not None else o for n, o in zip(triple, old))
        return values

    def addresses(self):
        """Register address per constant: one block per sub-group, address = block + number."""
        result = {}
        address = self.series.param_base
        groups = []
        for p in self.param_defs:
            code = p["const"][:2]
            if code not in groups:
                groups.append(code)
        for code in groups:
            numbers = [int(p["const"][3:]) for p in self.param_defs if p["const"][:2] == code]
            size = (max(numbers) // 16 + 1) * 16
            while any(a in RESERVED for a in range(address, address + size)):
                address += 16
            for n in numbers:
                result[code + "-%02d" % n] = address + n
            address += size
        result["RUNCMD"] = 0x0001
        result["FREQREF"] = 0x0002
        return result

    def build_parameters(self):
        s = self.series
        overrides = self.default_overrides()
        addresses = self.addresses()
        method_values = {m: catalogue.CONTROL_METHODS[m][0] for m in s.methods}
        script_texts = scripts.build(s, self.present, method_values)
        base_id = s.inverter_id * 10000
        for i, p in enumerate(self.param_defs + parameters.HIDDEN, start=1):
            const = p["const"]
            hidden = p in parameters.HIDDEN
            unit_key = s.unit(p["unit"])
            lo, hi, de = p["lo"], p["hi"], p["de"]
            if const in overrides:
                olo, ohi, ode = overrides[const]
                lo = olo if olo is not None else lo
                hi = ohi if ohi is not None else hi
                de = ode if ode is not None else de
            if const == "A1-02":
                de = catalogue.CONTROL_METHODS[s.default_method][0]
            if const == "o2-04":
                de = self.models[0][0]
            code = const[:2]
            sel = p.get("sel")
            dt = p.get("dt", 1)
            et = p.get("et", 2 if sel else 1)
            # Parameters of the quick-setting list are also open at the "User Parameters" level.
            acc = p.get("acc", "3" if p.get("user") else "B")
            row = dict(
                ParameterID=(100000 + i) if hidden else base_id + i,
                Constant=const,
                ParamNameID=self.names.param.id(p["name"]),
                CategoryNameID=0 if hidden else catalogue.CATEGORY_BY_LETTER[const[0]],
                SelectID=0,
                Address=addresses[const],
                NewAddress=addresses[const],
                size=2,
                MinVal=to_raw(s, unit_key, lo),
                MaxVal=to_raw(s, unit_key, hi),
                DefVal=to_raw(s, unit_key, de),
                UnitID=unit_of(s, unit_key)[0],
                Changeflg=p.get("run", 0),
                Dispflg=1,
                EditType=et,
                DispType=dt,
                ControlDisp=access_text(s, p.get("m", "all"), acc),
                PassEdit=1 if const in ("A1-04", "A1-05") else 0,
                OffLineEdit=0 if hidden else 1,
                UserConst=p.get("user", 0),
                LimitCheck=p.get("lim", 0),
                DispMon=0,
                DispUser=p.get("user", 0),
                MotorType=p.get("motor", 0),
                DependScript=script_texts.get(const),
                HelpID=0 if hidden else self.names.help.id(f"parameters/{s.name.lower()}/{code}.htm"),
                fixed_id=p.get("fid", 0),
            )
            row["_sel"] = sel
            self.params.append(row)
            self.by_const[const.upper()] = row

    # Selection lists ----------------------------------------------------------------------
    def select_row(self, select_id, entry, order, hex_display):
        value, name = entry[0], entry[1]
        tag = entry[2] if len(entry) > 2 else None
        action = value is None
        return dict(ParamSelectID=self.series.inverter_id * 10000 + self.next_select_row_id(),
                    SelectID=select_id,
                    SelectNameID=self.names.select.id(name),
                    DispOrder=order,
                    Val="0" if action else (format(value, "X") if hex_display else str(value)),
                    MinVal=None, MaxVal=None,
                    ActionType=200 if action else 0,
                    ControlDisp=access_text(self.series, tag or "all"),
                    OffLineEdit=1,
                    Key=order)

    def next_select_row_id(self):
        n = self.next_select_row
        self.next_select_row += 1
        return n

    def build_selections(self):
        for row in self.params:
            name = row.pop("_sel")
            if not name:
                continue
            if name not in self.select_ids:
                select_id = len(self.select_ids) + 1
                self.select_ids[name] = select_id
                hex_display = row["DispType"] % 1000 == 5
                for order, entry in enumerate(self.lists[name], start=1):
                    self.selects.append(self.select_row(select_id, entry, order, hex_display))
            row["SelectID"] = self.select_ids[name]

    # Model, duty, region and tuning data ---------------------------------------------------
    def cpv_rows(self, table_id, group, set_value, rows):
        out = []
        for const, (lo, hi, de) in rows.items():
            p = self.by_const.get(const.upper())
            if p is None:
                continue
            unit_key = next(d["unit"] for d in self.param_defs if d["const"] == p["Constant"])
            unit_key = self.series.unit(unit_key)
            out.append(dict(ID=table_id, GrpVal=group, SetVal=set_value, ParameterID=p["ParameterID"],
                            MinVal=to_raw(self.series, unit_key, lo), MaxVal=to_raw(self.series, unit_key, hi),
                            DefVal=to_raw(self.series, unit_key, de)))
        return out

    def model_cpv(self, model):
        rows = self.cpv_rows(1, 0, model[0], motordata.model_rows(self.series, model))
        for duty in (0, 1):
            rows += self.cpv_rows(2, duty, model[0], motordata.duty_rows(self.series, model, duty))
        rows += self.cpv_rows(4, 0, model[0], motordata.tuning_rows(self.series, model))
        return rows

    def build_change_param_val(self):
        rows = []
        for model in self.models:
            rows += self.model_cpv(model)
        for mode, _, _ in self.series.init_modes:
            rows += self.cpv_rows(3, 0, mode, motordata.region_rows(self.series, mode))
        return rows

    # Monitors -------------------------------------------------------------------------------
    def monitor_row(self, monitor_id, d, order):
        s = self.series
        const = d["const"]
        unit_key = s.unit(d["unit"])
        prm = self.by_const[d["prm"].upper()]["ParameterID"] if d.get("prm") else 0
        return dict(MonitorID=monitor_id, Constant=const, MonNameID=self.names.monitor.id(d["name"]),
                    GroupID=d["group"], OnBitNameID=0, OffBitNameID=0, BitPosition=0, BitRange=0,
                    AdrType=0, Address=MONITOR_BASE[const[:2]] + int(const[3:]),
                    NewAddress=MONITOR_BASE[const[:2]] + int(const[3:]), size=2,
                    UnitID=unit_of(s, unit_key)[0], PrmUnitID=prm, EditType=0,
                    DispType=10 if d.get("dt10") else d["dt"],
                    ControlDisp=access_text(s, d.get("m", "all")), Order=order, Order2=0, MotorType=0,
                    HelpID=self.names.help.id(f"monitors/{s.name.lower()}/{const[:2]}.htm"), fixed_id=0,
                    MinTag=d.get("mintag", ""), MaxTag=d.get("maxtag", ""),
                    MinRange=d["lo"], MaxRange=d["hi"])

    def build_monitors(self):
        s = self.series
        rows = []
        defs = [d for d in mon.MONITORS if methods_of(s, d.get("m", "all"))]
        for order, d in enumerate(defs, start=1):
            rows.append(self.monitor_row(s.inverter_id * 1000 + order, d, order))
        words = {r["Constant"]: r for r in rows}
        for const, name, word, bit, group, on, off, fixed in mon.BITS:
            order = len(rows) + 1
            w = words[word]
            rows.append(dict(MonitorID=s.inverter_id * 1000 + order, Constant=const,
                             MonNameID=self.names.monitor.id(name), GroupID=group,
                             OnBitNameID=self.names.bit.id(on), OffBitNameID=self.names.bit.id(off),
                             BitPosition=bit, BitRange=1, AdrType=0, Address=w["Address"],
                             NewAddress=w["Address"], size=2, UnitID=0, PrmUnitID=0, EditType=0,
                             DispType=6, ControlDisp=access_text(s, "all"), Order=order, Order2=0,
                             MotorType=0, HelpID=w["HelpID"], fixed_id=fixed, MinTag="", MaxTag="",
                             MinRange=0, MaxRange=1))
        return rows

    # Faults ---------------------------------------------------------------------------------
    def alarm_row(self, alarm_id, alarm_type, code, name):
        return dict(AlarmID=alarm_id, AlarmNameID=self.names.alarm.id(name), AlarmCode=code,
                    AlarmType=alarm_type,
                    HelpID=self.names.help.id(f"faults/{code.lower()}.htm"), fixed_id=0)

    def build_alarms(self):
        has_encoder = bool(methods_of(self.series, "enc"))
        return [self.alarm_row(*f) for f in FAULTS if has_encoder or f[2] not in ENCODER_ONLY]

    # Carried tables -------------------------------------------------------------------------
    def build_carried(self):
        s = self.series
        n = self.names
        pid = lambda c: self.by_const[c.upper()]["ParameterID"]
        mid = {m["Constant"]: m["MonitorID"] for m in self.monitors}
        functions = [("Parameter Backup to Keypad", 1), ("Trend Recording", 1), ("Auto-Tuning", 1),
                     ("Drive Initialization", 1), ("Fault History Readout", 1),
                     ("Encoder Feedback", 1 if methods_of(s, "enc") else 0),
                     ("PM Motor Control", 1 if methods_of(s, "pm") else 0)]
        self.funcs = [dict(FuncID=i, FuncNameID=n.func.id(name), Useflg=use)
                      for i, (name, use) in enumerate(functions, start=1)]
        terminals = [(f"S{i}", f"H1-{i:02d}", f"U7-{i:02d}", 1) for i in range(1, 9)]
        terminals += [("MA-MB-MC", "H2-01", "U7-11", 2), ("P1", "H2-02", "U7-12", 2),
                      ("P2", "H2-03", "U7-13", 2)]
        self.terminals = []
        self.visual = []
        for i, (name, param, monitor, kind) in enumerate(terminals, start=1):
            self.terminals.append(dict(TerminalID=i, TerminalNameID=n.terminal.id("Terminal " + name),
                                       ParameterNumber=pid(param), MonitorNumber=mid[monitor]))
            self.visual.append(dict(ItemID=i, TerminalID=i, ItemType=kind,
                                    ItemRect_X=20 if kind == 1 else 260, ItemRect_Y=20 + 28 * (i - 1),
                                    ItemRect_CX=16, ItemRect_CY=16, NumberKind=1, TargetNumber=mid[monitor],
                                    MultiStepPattern=0, MultiStepCondition=0,
                                    StringID1=n.visual.id(name), StringID2=n.visual.id(
                                        "Input" if kind == 1 else "Output"),
                                    Notes="lamp of terminal " + name))
        self.multistep = [dict(MultiStepInfoID=i, MultiStepKind=1, MultiStepValue=pid(f"d1-{i:02d}"))
                          for i in range(1, 17)]
        self.multistep.append(dict(MultiStepInfoID=17, MultiStepKind=2, MultiStepValue=pid("d1-17")))
        self.editcheck = [dict(MenuID=1, DriveStatus=1, ParameterID=p["ParameterID"])
                          for p in self.params if p["Changeflg"] == 1]

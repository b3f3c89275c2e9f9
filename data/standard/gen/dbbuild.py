"""Builds a drive database from the schema and content files, and derives a series version's tables.

The build follows the schema's own rules (statements outside the series section once, the series
section once per "-- @series NAME" line of the content files, then the content files in order). The
derivation applies the change tables of a version chain the way the program does, in SQLite's
dialect, so that the checks can look at every software version's complete tables.
"""

import re
import sqlite3

SERIES_BEGIN = "-- @series-tables-begin"
SERIES_END = "-- @series-tables-end"


def build(schema_path, content_paths, db_path=":memory:"):
    schema = open(schema_path, encoding="utf-8").read()
    head, rest = schema.split(SERIES_BEGIN, 1)
    section, tail = rest.split(SERIES_END, 1)
    contents = [open(p, encoding="utf-8").read() for p in content_paths]
    series = []
    for text in contents:
        for name in re.findall(r"^-- @series (\S+)\s*$", text, re.M):
            if name not in series:
                series.append(name)
    db = sqlite3.connect(db_path)
    db.executescript(head + tail)
    for name in series:
        db.executescript(section.replace("@S@", name))
    for text in contents:
        db.executescript(text)
    db.commit()
    return db


def q(name):
    return '"' + name.replace('"', '""') + '"'


# kind: (change table, key columns, changed columns, added columns or None for key + changed,
#        removal per row)
KINDS = {
    "StrParameter": ("FirmStrParam", ["ParamNameID"], ["DefLang", "Lang1"], None, False),
    "StrParamSelect": ("FirmStrParamSelect", ["SelectNameID"], ["DefLang", "Lang1"], None, False),
    "Parameter": ("FirmParam", ["ParameterID"],
                  ["Constant", "ParamNameID", "CategoryNameID", "SelectID", "Address", "size", "MinVal",
                   "MaxVal", "DefVal", "UnitID", "Changeflg", "Dispflg", "EditType", "DispType",
                   "ControlDisp", "PassEdit", "OffLineEdit", "UserConst", "LimitCheck", "DispMon",
                   "DispUser", "MotorType", "DependScript", "HelpID", "fixed_id"], None, False),
    "ParamSelect": ("FirmParamSelect", ["ParamSelectID"],
                    ["SelectID", "SelectNameID", "DispOrder", "Val", "MinVal", "MaxVal", "ActionType",
                     "ControlDisp", "OffLineEdit", "Key"], None, False),
    "ParamEditCheck": ("FirmParamEditCheck", ["MenuID", "DriveStatus", "ParameterID"], [],
                       ["MenuID", "DriveStatus", "ParameterID"], True),
    "StrAlarm": ("FirmStrAlarm", ["AlarmNameID"], ["DefLang", "Lang1"], None, False),
    "Alarm": ("FirmAlarm", ["AlarmID", "AlarmType"], ["AlarmNameID", "AlarmCode", "HelpID", "fixed_id"],
              ["AlarmID", "AlarmNameID", "AlarmCode", "AlarmType", "HelpID", "fixed_id"], True),
    "ChangeParamVal": ("FirmChangeParamVal", ["ID", "GrpVal", "SetVal", "ParameterID"],
                       ["MinVal", "MaxVal", "DefVal"], None, True),
    "StrFunc": ("FirmStrFunc", ["FuncNameID"], ["DefLang", "Lang1"], None, False),
    "Func": ("FirmFunc", ["FuncID"], ["FuncNameID", "Useflg"], None, False),
    "StrMonitor": ("FirmStrMon", ["MonNameID"], ["DefLang", "Lang1"], None, False),
    "StrMonBit": ("FirmStrMonBit", ["BitNameID"], ["DefLang", "Lang1"], None, False),
    "StrTerminal": ("FirmStrTerminal", ["TerminalNameID"], ["DefLang", "Lang1"], None, False),
    "StrVisualMonitor": ("FirmStrVisualMonitor", ["VisualMonStringID"], ["DefLang", "Lang1"], None, False),
    "Monitor": ("FirmMon", ["MonitorID"],
                ["Constant", "MonNameID", "GroupID", "OnBitNameID", "OffBitNameID", "BitPosition",
                 "BitRange", "AdrType", "Address", "size", "UnitID", "PrmUnitID", "EditType", "DispType",
                 "ControlDisp", "Order", "Order2", "MotorType", "HelpID", "fixed_id"], None, False),
    "VisualMonItem": ("FirmVisualMonItem", ["ItemID"],
                      ["TerminalID", "ItemType", "ItemRect_X", "ItemRect_Y", "ItemRect_CX", "ItemRect_CY",
                       "NumberKind", "TargetNumber", "MultiStepPattern", "MultiStepCondition", "StringID1",
                       "String1", "StringID2", "String2", "Notes"], None, False),
    "Terminal": ("FirmTerminal", ["TerminalID"],
                 ["TerminalNameID", "TerminalName", "ParameterNumber", "MonitorNumber"],
                 ["TerminalID", "TerminalNameID", "TerminalName", "ParameterNumber"], False),
    "MultiStepInfo": ("FirmMultiStepInfo", ["MultiStepInfoID"], ["MultiStepKind", "MultiStepValue"],
                      None, False),
    "InvForm": ("FirmInvForm", ["kVAval"], ["FormName", "Capacity", "Voltage"],
                ["InverterID", "kVAval", "FormName", "Capacity", "Voltage"], True),
}

# Name fills: (kind, name table kind, id column, id column of the name table, [(name, second name)])
NAME_FILLS = [
    ("Parameter", "StrParameter", "ParamNameID", "ParamNameID", [("ParamName", "PName")]),
    ("ParamSelect", "StrParamSelect", "SelectNameID", "SelectNameID", [("SelectName", "SName")]),
    ("Alarm", "StrAlarm", "AlarmNameID", "AlarmNameID", [("AlarmName", "AName")]),
    ("Func", "StrFunc", "FuncNameID", "FuncNameID", [("FuncName", None)]),
    ("Monitor", "StrMonitor", "MonNameID", "MonNameID", [("MonName", "MName")]),
    ("Monitor", "StrMonBit", "OnBitNameID", "BitNameID", [("OnBitName", "OnBName")]),
    ("Monitor", "StrMonBit", "OffBitNameID", "BitNameID", [("OffBitName", "OffBName")]),
    ("VisualMonItem", "StrVisualMonitor", "StringID1", "VisualMonStringID", [("String1", None)]),
    ("VisualMonItem", "StrVisualMonitor", "StringID2", "VisualMonStringID", [("String2", None)]),
    ("Terminal", "StrTerminal", "TerminalNameID", "TerminalNameID", [("TerminalName", None)]),
]


def version_chain(versions, version):
    """Oldest base first; a base that is not listed ends the chain; a cycle is cut."""
    by_version = {v: b for v, b in versions}
    chain = []
    x = version
    while x in by_version and x not in chain:
        chain.insert(0, x)
        base = by_version[x]
        if base == 0 or base == x:
            break
        x = base
    return chain


def derive(db, series, inverter_id, versions, version):
    prefix = f"{series}_{version}_"
    chain = version_chain(versions, version)
    cur = db.cursor()
    for kind, (firm, keys, changed, added, per_row) in KINDS.items():
        t = q(prefix + kind)
        source = kind if kind.startswith("Str") else f"{series}_{kind}"
        cur.execute(f"DROP TABLE IF EXISTS {t}")
        cur.execute(f"CREATE TABLE {t} AS SELECT * FROM {q(source)}")
        for v in chain:
            cond = f"F.ChangeType = {{}} AND F.InverterID = {inverter_id} AND F.Version = {v}"
            if changed:
                sets = ", ".join(f"{q(c)} = F.{q(c)}" for c in changed)
                join = " AND ".join(f"{t}.{q(k)} = F.{q(k)}" for k in keys)
                cur.execute(f"UPDATE {t} SET {sets} FROM {q(firm)} AS F WHERE {join} AND {cond.format(1)}")
            cols = added or keys + changed
            collist = ", ".join(q(c) for c in cols)
            cur.execute(f"INSERT INTO {t} ({collist}) SELECT {', '.join('F.' + q(c) for c in cols)} "
                        f"FROM {q(firm)} AS F WHERE {cond.format(2)}")
            if per_row:
                rows = cur.execute(f"SELECT {', '.join(q(k) for k in keys)} FROM {q(firm)} AS F "
                                   f"WHERE {cond.format(3)}").fetchall()
                for r in rows:
                    where = " AND ".join(f"{q(k)} IS ?" for k in keys)
                    cur.execute(f"DELETE FROM {t} WHERE {where}", r)
            else:
                k = q(keys[0])
                cur.execute(f"DELETE FROM {t} WHERE {k} IN (SELECT F.{k} FROM {q(firm)} AS F "
                            f"WHERE {cond.format(3)})")
    p = q(prefix + "Parameter")
    cur.execute(f"UPDATE {p} SET CategoryName = C.DefLang FROM StrCategory AS C "
                f"WHERE {p}.CategoryNameID = C.CategoryNameID")
    cur.execute(f"UPDATE {p} SET CategoryName = C.Lang1 FROM StrCategory AS C "
                f"WHERE {p}.CategoryNameID = C.CategoryNameID AND C.DefLang IS NULL")
    for kind, names, idcol, nameid, targets in NAME_FILLS:
        t = q(prefix + kind)
        n = q(prefix + names)
        for name, second in targets:
            sets = f"{q(name)} = N.DefLang" + (f", {q(second)} = N.Lang1" if second else "")
            cur.execute(f"UPDATE {t} SET {sets} FROM {n} AS N WHERE {t}.{q(idcol)} = N.{q(nameid)}")
            cur.execute(f"UPDATE {t} SET {q(name)} = N.Lang1 FROM {n} AS N "
                        f"WHERE {t}.{q(idcol)} = N.{q(nameid)} AND N.DefLang IS NULL")
    for kind in ("Parameter", "Monitor"):
        t = q(prefix + kind)
        cur.execute(f"UPDATE {t} SET UnitName = U.UnitName, Unit = U.Unit, UnitCoef = U.UnitCoef, "
                    f"UnitDigit = U.UnitDigit FROM UNITS AS U WHERE {t}.UnitID = U.UnitID")
    for kind in ("Parameter", "Alarm", "Monitor"):
        t = q(prefix + kind)
        cur.execute(f"UPDATE {t} SET HelpPath = H.DefLang FROM StrHelp AS H WHERE {t}.HelpID = H.HelpID")
    db.commit()
    return prefix


def rows(db, sql, args=()):
    cur = db.execute(sql, args)
    names = [d[0] for d in cur.description]
    return [dict(zip(names, r)) for r in cur.fetchall()]

#!/usr/bin/env python3
"""Checks the standard drive database source.

Builds the database from the schema and the content files, derives every software version of every
series, and checks what the program relies on: the catalogue, unique register addresses, ranges,
defaults inside their selection lists, access texts, names, monitor ranges and status monitors,
faults, the model, duty, region and tuning data of every model, and the dependency scripts, which
run on the default values and for every model, control method and initialization mode with the
result 0. Every command of the script language must be used somewhere.

Usage: check_standard.py [--schema data/schema.sql] [--db out.PLOXDATA] [content.sql ...]
Exits 1 and lists the problems when a check fails.
"""

import argparse
import glob
import os
import re
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import dbbuild  # noqa: E402
import scriptrun  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
COMMANDS = {"IF", "ELSE", "CALL", "SET", "DSET", "SETDEP", "REG", "REGSET", "DREGSET", "ALLVAL",
            "ACCESS", "ALLDISP", "REF", "REFINIT", "REFDEP", "DREF", "ENDCAL", "REGVAL", "TRUE", "FALSE",
            "HEX"}
OPERATORS = {"OP" + o for o in ("*", "/", "+", "-", "%", "&", "|", "OR", "AND", "==", "!=", "<=", ">=",
                                "<", ">")}
GROUP_CONSTANT = re.compile(r"^[A-Za-z][0-9]-[0-9]{2}$")
SPECIAL = (1, 2, 5, 6, 7)
KEPT = (101, 40, 16, 41, 81, 31, 71, 43, 83, 29, 69)
STATUS = (1010, 1011, 1012, 1013, 1014, 1015)
RESERVED_REGISTERS = {0x0900, 0x0910}
QUICK = False


class Report:
    def __init__(self):
        self.errors = []

    def check(self, ok, text):
        if not ok:
            self.errors.append(text)
        return ok


def select_value(row, hex_display):
    text = (row["Val"] or "").strip()
    return int(text, 16) if hex_display else int(text)


def check_version(db, rep, inv, version, versions, methods, init_modes, used):
    name = inv["SeriesName"]
    where = f"{name} {version}"
    prefix = dbbuild.derive(db, name, inv["InverterID"], versions, version)
    params = dbbuild.rows(db, f'SELECT * FROM "{prefix}Parameter" ORDER BY Constant COLLATE NOCASE')
    selects = dbbuild.rows(db, f'SELECT * FROM "{prefix}ParamSelect"')
    monitors = dbbuild.rows(db, f'SELECT * FROM "{prefix}Monitor" ORDER BY Constant, MonitorID')
    alarms = dbbuild.rows(db, f'SELECT * FROM "{prefix}Alarm" ORDER BY AlarmID')
    cpv = dbbuild.rows(db, f'SELECT * FROM "{prefix}ChangeParamVal"')
    forms = dbbuild.rows(db, f'SELECT * FROM "{prefix}InvForm" WHERE InverterID = ?', (inv["InverterID"],))
    units = {u["UnitID"] for u in dbbuild.rows(db, "SELECT * FROM UNITS")}
    n_methods = len(methods)

    rep.check(len(params) >= 300, f"{where}: {len(params)} parameters, at least 300 expected")
    rep.check(len(monitors) >= 40, f"{where}: {len(monitors)} monitors, at least 40 expected")
    rep.check(len(alarms) >= 40, f"{where}: {len(alarms)} faults, at least 40 expected")
    rep.check(len(forms) >= 8, f"{where}: {len(forms)} models, at least 8 expected")
    # Nothing the loader would skip: the drive record's capacities.
    rep.check(len(params) <= 2000 and len(monitors) <= 500 and len(alarms) <= 500 and len(forms) <= 100,
              f"{where}: more rows than a drive record holds")

    # Parameters: identity, registers, ranges, units, access texts, names, groups.
    seen_const, seen_addr = {}, {}
    by_const = {}
    categories = set()
    access_chars = set()
    for p in params:
        c = p["Constant"]
        by_const[c.upper()] = p
        rep.check(c.upper() not in seen_const, f"{where}: {c} appears twice")
        seen_const[c.upper()] = p
        rep.check(p["ParamName"], f"{where}: {c} has no name")
        rep.check(p["UnitID"] in units, f"{where}: {c} has the unknown unit {p['UnitID']}")
        addr = p["Address"]
        if addr and addr > 0:
            rep.check(addr not in seen_addr, f"{where}: {c} shares register {addr:#06x} with {seen_addr.get(addr)}")
            seen_addr[addr] = c
            rep.check(addr not in RESERVED_REGISTERS, f"{where}: {c} uses a command register")
        lo, hi, de = p["MinVal"], p["MaxVal"], p["DefVal"]
        rep.check(lo <= de <= hi, f"{where}: {c} default {de} outside {lo}..{hi}")
        rep.check(-32768 <= lo and hi <= 65535 and (lo >= 0 or hi <= 32767),
                  f"{where}: {c} range {lo}..{hi} does not fit a 16-bit register")
        cd = p["ControlDisp"] or ""
        rep.check(len(cd) == n_methods and re.fullmatch(r"[0-9A-F]*", cd),
                  f"{where}: {c} access text {cd!r} does not have {n_methods} characters")
        access_chars.update(cd)
        if len(c) == 5 and re.search(r"[3-9A-Za-z]", cd):
            # The loader reads the fourth and fifth characters of a group parameter as a number.
            rep.check(GROUP_CONSTANT.match(c), f"{where}: group parameter {c} is not of the form A1-23")
        if GROUP_CONSTANT.match(c) and re.search(r"[3-9A-Za-z]", cd):
            categories.add(p["CategoryName"])
            rep.check((p["CategoryName"] or " ")[0].upper() == c[0].upper(),
                      f"{where}: {c} is in the category {p['CategoryName']!r}")
    rep.check(len(categories) >= 10, f"{where}: {len(categories)} categories, at least 10 expected")
    for ch in "34BF1":
        rep.check(ch in access_chars, f"{where}: no parameter with access character {ch}")
    for fid in SPECIAL + KEPT:
        n = sum(1 for p in params if p["fixed_id"] == fid)
        rep.check(n == 1 if fid in SPECIAL else n <= 1, f"{where}: {n} parameters with fixed_id {fid}")
    rep.check(any(p["DispType"] == 2005 for p in params), f"{where}: no user-parameter entries")
    rep.check(any(p["UserConst"] == 1 for p in params), f"{where}: no parameter for the user list")

    # Sub-group names resolve as the loader resolves them.
    for code in sorted({p["Constant"][:2] for p in params if GROUP_CONSTANT.match(p["Constant"])}):
        found = dbbuild.rows(db, "SELECT * FROM StrCategory_Main WHERE InvID = ? AND CategoryNameID = ?",
                             (inv["InverterID"], code))
        if len(found) != 1:
            found = [r for r in found if r["Version"] == version]
        rep.check(found and found[0]["DefLang"], f"{where}: sub-group {code} has no name")

    # Selection lists.
    lists = {}
    for s in selects:
        lists.setdefault(s["SelectID"], []).append(s)
    for p in params:
        if not p["SelectID"]:
            continue
        c = p["Constant"]
        entries = lists.get(p["SelectID"], [])
        hex_display = p["DispType"] % 1000 == 5
        any_value = any(e["ActionType"] in (200, 201) for e in entries)
        values = []
        for e in entries:
            if e["ActionType"] in (200, 201):
                continue
            rep.check(e["SelectName"], f"{where}: an entry of {c} has no name")
            ecd = e["ControlDisp"] or ""
            rep.check(len(ecd) == n_methods, f"{where}: entry {e['Val']} of {c} has the access text {ecd!r}")
            try:
                v = select_value(e, hex_display)
            except ValueError:
                rep.check(False, f"{where}: entry {e['Val']!r} of {c} is not a number")
                continue
            if p["LimitCheck"] == 1 or p["MinVal"] <= v <= p["MaxVal"]:
                values.append(v)
        rep.check(values, f"{where}: {c} has an empty selection list")
        rep.check(len(values) <= 300, f"{where}: {c} has more than 300 entries")
        rep.check(any_value or p["DefVal"] in values, f"{where}: default {p['DefVal']} of {c} is not in its list")
        if p["fixed_id"] == 1:
            rep.check(sorted(values) == sorted(m["DataValue"] for m in methods),
                      f"{where}: control method list {values} differs from the control methods")
        if p["fixed_id"] == 6:
            rep.check(sorted(values) == sorted(m["VerMin"] for m in init_modes),
                      f"{where}: initialization mode list differs from the modes")
        if p["fixed_id"] == 7:
            rep.check(sorted(values) == sorted(f["kVAval"] for f in forms),
                      f"{where}: model list {values} differs from the models {[f['kVAval'] for f in forms]}")

    # Series registers point at the parameters that carry them.
    def addr_of(fid):
        return next((p["Address"] for p in params if p["fixed_id"] == fid), None)
    rep.check(inv["Invmodel_address"] == addr_of(7), f"{where}: model register is not o2-04's")
    rep.check(inv["ctrlmethod_address"] == addr_of(1), f"{where}: control method register mismatch")
    rep.check(inv["Initmode_address"] == addr_of(6), f"{where}: initialization mode register mismatch")
    auto = [p for p in params if p["Constant"] == inv["Autodependency_ID"]]
    rep.check(len(auto) == 1 and auto[0]["Address"] == inv["Autodependency_address"],
              f"{where}: the auto-dependency parameter does not sit at the auto-dependency register")
    monitor_words = {m["Address"] for m in monitors}
    for reg in ("InvMemoAdr", "softwareversion_address", "serial_no"):
        rep.check(inv[reg] not in seen_addr and inv[reg] not in monitor_words,
                  f"{where}: {reg} {inv[reg]:#06x} collides with a parameter or monitor")

    # Monitors.
    ids = {p["ParameterID"] for p in params}
    words = {}
    for m in monitors:
        c = m["Constant"]
        rep.check(m["MonName"], f"{where}: monitor {c} has no name")
        rep.check(1 <= (m["GroupID"] or 0) <= 7, f"{where}: monitor {c} has the group {m['GroupID']}")
        rep.check(m["UnitID"] in units, f"{where}: monitor {c} has an unknown unit")
        if m["DispType"] == 6:
            rep.check(0 <= m["BitPosition"] <= 15, f"{where}: bit monitor {c} has bit {m['BitPosition']}")
            rep.check(m["OnBitName"] and m["OffBitName"], f"{where}: bit monitor {c} lacks bit names")
            continue
        rep.check(m["Address"] not in words, f"{where}: monitors {c} and {words.get(m['Address'])} share a register")
        words[m["Address"]] = c
        rep.check(m["Address"] not in seen_addr, f"{where}: monitor {c} uses parameter register")
        lo, hi = m["MinRange"] or 0, m["MaxRange"] or 0
        mintag, maxtag = m["MinTag"] or "", m["MaxTag"] or ""
        if mintag or maxtag:
            for tag in (mintag, maxtag):
                rep.check(not tag or tag.upper() in by_const, f"{where}: monitor {c} names the unknown {tag}")
        elif m["PrmUnitID"]:
            rep.check(m["PrmUnitID"] in ids, f"{where}: monitor {c} takes its range from a missing parameter")
        elif lo != 0 or hi != 0:
            rep.check(lo < hi and -32768 <= lo and hi <= 65535 and (lo >= 0 or hi <= 32767),
                      f"{where}: monitor {c} range {lo}..{hi} is not valid")
    for m in monitors:
        if m["DispType"] == 6:
            rep.check(m["Address"] in words, f"{where}: bit monitor {m['Constant']} reads no word monitor")
    for fid in STATUS:
        n = sum(1 for m in monitors if m["fixed_id"] == fid)
        rep.check(n == 1, f"{where}: {n} monitors with fixed_id {fid}")
    rep.check(any(m["GroupID"] == 2 and m["DispType"] == 9 for m in monitors), f"{where}: no fault history")
    rep.check(sum(1 for m in monitors if m["GroupID"] in (3, 4) and m["DispType"] == 6) >= 4,
              f"{where}: fewer than four I/O monitors")

    # Faults.
    keys = set()
    for a in alarms:
        key = (a["AlarmID"], a["AlarmType"])
        rep.check(key not in keys, f"{where}: fault {key} appears twice")
        keys.add(key)
        rep.check(a["AlarmCode"] and a["AlarmName"] and a["HelpPath"], f"{where}: fault {key} lacks code, name or help")

    # Model, duty, region and tuning data exist for every model and mode.
    cpv_index = {}
    for r in cpv:
        cpv_index.setdefault((r["ID"], r["SetVal"], r["GrpVal"]), []).append(r)
        p = next((q for q in params if q["ParameterID"] == r["ParameterID"]), None)
        rep.check(p is not None, f"{where}: data row for the missing parameter {r['ParameterID']}")
        if p is not None and r["DefVal"] is not None:
            lo = r["MinVal"] if r["MinVal"] is not None else p["MinVal"]
            hi = r["MaxVal"] if r["MaxVal"] is not None else p["MaxVal"]
            rep.check(lo <= r["DefVal"] <= hi, f"{where}: data row of {p['Constant']} for {r['SetVal']:#x}: "
                                               f"default {r['DefVal']} outside {lo}..{hi}")
    for f in forms:
        for key in ((1, f["kVAval"], 0), (2, f["kVAval"], 0), (2, f["kVAval"], 1), (4, f["kVAval"], 0)):
            rep.check(key in cpv_index, f"{where}: no data rows {key}")
    for mode in init_modes:
        rep.check((3, mode["VerMin"], 0) in cpv_index, f"{where}: no region rows for mode {mode['VerMin']}")

    # Dependency scripts: each on the default values, then the loader's three phases for every
    # model, control method and initialization mode.
    def cpv_rows(ident, set_value, group):
        return [(r["ParameterID"], r["MinVal"], r["MaxVal"], r["DefVal"])
                for r in cpv_index.get((ident, set_value, group), [])]

    def fresh():
        out = []
        for p in params:
            d = dict(p)
            for a, col in (("VAL", "DefVal"), ("DEF", "DefVal"), ("PREVAL", "DefVal"), ("MIN", "MinVal"),
                           ("MAX", "MaxVal"), ("UNITID", "UnitID"), ("DISP", "Dispflg"),
                           ("SELECTID", "SelectID"), ("DISPTYPE", "DispType")):
                d[a] = p[col]
            out.append(d)
        return out

    for p in params:
        if (p["DependScript"] or "").strip():
            lines = p["DependScript"].split("\r\n")
            rep.check(len(lines) > 1, f"{where}: the script of {p['Constant']} has only a title")
            rep.check("\n" not in p["DependScript"].replace("\r\n", ""), f"{where}: {p['Constant']} has bare line ends")
            # On the defaults, then with the parameter at its limits and at every selection value.
            hex_display = p["DispType"] % 1000 == 5
            trials = [p["DefVal"]] if QUICK else [p["DefVal"], p["MinVal"], p["MaxVal"]]
            trials += [] if QUICK else [select_value(e, hex_display) for e in lists.get(p["SelectID"], [])
                       if e["ActionType"] not in (200, 201)]
            for value in trials:
                run = scriptrun.Interpreter(fresh(), cpv_rows)
                target = next(q for q in run.params if q["ParameterID"] == p["ParameterID"])
                target["VAL"] = value
                code = run.execute(target)
                rep.check(code == 0, f"{where}: the script of {p['Constant']} ends with {code:#x} at {value}")
                used.update(run.used)
    special = {p["fixed_id"]: p["ParameterID"] for p in params if p["fixed_id"] in SPECIAL}
    for f in (forms[:1] if QUICK else forms):
        for m in methods:
            for mode in (init_modes or [None]):
                run = scriptrun.Interpreter(fresh(), cpv_rows)
                byid = {q["ParameterID"]: q for q in run.params}
                for fid, value in ((6, mode["VerMin"] if mode else None), (1, m["DataValue"]), (7, f["kVAval"])):
                    if fid not in special or value is None:
                        continue
                    target = byid[special[fid]]
                    target["VAL"] = value
                    code = run.execute(target)
                    rep.check(code == 0, f"{where}: phase fixed_id {fid} for model {f['kVAval']:#x}, "
                                         f"method {m['DataValue']}, mode {mode and mode['VerMin']}: {code:#x}")
                    if fid == 6:
                        target["DEF"] = value
                used.update(run.used)
                for q in run.params:
                    rep.check(q["MIN"] <= q["MAX"], f"{where}: {q['Constant']} range {q['MIN']}..{q['MAX']} "
                                                    f"after the phases for model {f['kVAval']:#x}")
    return len(params), len(monitors), len(alarms)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", default=os.path.join(ROOT, "data", "schema.sql"))
    ap.add_argument("--db", default=":memory:")
    ap.add_argument("--open", help="check an existing database file instead of building one")
    ap.add_argument("--quick", action="store_true",
                    help="run each script on the defaults only, and the phases for the first model only")
    ap.add_argument("content", nargs="*")
    args = ap.parse_args()
    content = args.content or sorted(glob.glob(os.path.join(ROOT, "data", "standard", "*.sql")))
    global QUICK
    QUICK = args.quick
    if args.open:
        db = sqlite3.connect(":memory:")
        source = sqlite3.connect(args.open)
        source.backup(db)
        source.close()
    else:
        if args.db != ":memory:" and os.path.exists(args.db):
            os.remove(args.db)
        db = dbbuild.build(args.schema, content, args.db)
    rep = Report()
    used = set()
    rev = dbbuild.rows(db, "SELECT * FROM REV")
    rep.check(len(rev) == 1 and rev[0]["DBDisplayName"], "REV needs one row with a display name")
    inverters = dbbuild.rows(db, "SELECT * FROM Inverters")
    rep.check(len(inverters) >= (1 if args.open else 2), "too few series")
    rep.check(len({i["InvMemoAdr"] for i in inverters}) == len(inverters)
              and len({i["InvMemoKey"] for i in inverters}) == len(inverters),
              "series need their own identification registers and keys")
    tables = {r[0].upper() for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
    for inv in inverters:
        name = inv["SeriesName"]
        for col in inv:
            rep.check(inv[col] is not None, f"{name}: Inverters column {col} is empty")
        for doc in ("Quick_Start_Guide", "Technical_Manual"):
            rep.check(re.match(r"^(https?://\S+|[\w.-]+\.pdf)$", inv[doc] or ""),
                      f"{name}: {doc} names neither a file nor a web address")
        for kind in ("Alarm", "ChangeParamVal", "Func", "InvForm", "Monitor", "MultiStepInfo", "ParamEditCheck",
                     "Parameter", "ParamSelect", "Terminal", "Version", "VisualMonItem"):
            rep.check(f"{name}_{kind}".upper() in tables, f"{name}: table {name}_{kind} is missing")
        versions = [(r["Version"], r["BaseVer"]) for r in
                    dbbuild.rows(db, f'SELECT * FROM "{name}_Version" WHERE InverterID = ?', (inv["InverterID"],))]
        methods = dbbuild.rows(db, "SELECT * FROM InvControlInit WHERE InverterID = ?", (inv["InverterID"],))
        modes = dbbuild.rows(db, "SELECT * FROM InvLocalInit WHERE InverterID = ?", (inv["InverterID"],))
        rep.check(len(versions) >= 3, f"{name}: {len(versions)} software versions, three expected")
        rep.check(3 <= len(methods) <= 6, f"{name}: {len(methods)} control methods")
        rep.check(2 <= len(modes) <= 10, f"{name}: {len(modes)} initialization modes")
        rep.check(methods and methods[0]["DefaultVisible"] >= 1, f"{name}: control method list would be disabled")
        rep.check(any(m["DefaultValue"] == m["DataValue"] for m in methods), f"{name}: no default control method")
        rep.check(any(m["DefaultValue"] == m["VerMin"] for m in modes), f"{name}: no default initialization mode")
        for version, _ in versions:
            chain = dbbuild.version_chain(versions, version)
            rep.check(chain and dbbuild.version_chain(versions, chain[0]) == [chain[0]],
                      f"{name} {version}: the version chain does not reach a base version")
            n = check_version(db, rep, inv, version, versions, methods, modes, used)
            print(f"{name} {version}: chain {chain}, {n[0]} parameters, {n[1]} monitors, {n[2]} faults")
    missing = sorted((COMMANDS | OPERATORS) - used)
    rep.check(QUICK or not missing, f"script commands, operands or operators never used: {missing}")
    if args.db != ":memory:":
        db.commit()
    for e in rep.errors:
        print("ERROR:", e)
    print(f"{len(rep.errors)} problems")
    return 1 if rep.errors else 0


if __name__ == "__main__":
    sys.exit(main())

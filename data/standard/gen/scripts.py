"""Dependency scripts of the standard database.

A script is a title line followed by statements; lines end in CR LF. The scripts are written per
series: a statement that names a parameter the series does not have is left out, so every script
runs without error on every series and version.
"""

import re

CONST_RE = re.compile(r"\b([A-Za-z][0-9]-[0-9]{2})\b")


class Script:
    def __init__(self, title, present):
        self.lines = [title]
        self.present = present

    def has(self, *consts):
        return all(c.upper() in self.present for c in consts)

    def add(self, line):
        """Adds a statement unless it names a parameter the series lacks."""
        if all(c.upper() in self.present for c in CONST_RE.findall(line)):
            self.lines.append(line)
        elif line.split()[0] in ("IF", "ELSE", "ENDIF"):
            raise ValueError("a control line may not be left out: " + line)

    def block(self, *lines):
        for line in lines:
            self.add(line)

    def text(self):
        return "\r\n".join(self.lines)


PID_PARAMS = ["b5-02", "b5-03", "b5-04", "b5-05", "b5-06", "b5-07", "b5-08", "b5-09", "b5-10",
              "b5-11", "b5-12", "b5-13", "b5-14", "b5-15", "b5-16", "b5-17", "b5-18", "b5-19",
              "b5-20", "b5-34", "b5-35", "b5-36", "b5-37"]
FREQ_LIMITED = ["E1-06", "E1-07", "E1-09", "E1-11", "b5-15", "b6-01", "b6-03", "C1-11", "C5-07",
                "d3-01", "d3-02", "d3-03", "L4-01", "T1-05"] + [f"d1-{i:02d}" for i in range(1, 18)]
TIMES = [f"C1-{i:02d}" for i in range(1, 10)]


def display_switch(script, condition, consts, when_true, otherwise):
    """IF condition: every parameter's DISP := when_true, ELSE := otherwise."""
    script.add(f"IF {condition} THEN")
    for c in consts:
        script.add(f"SET {c}.DISP = {when_true}")
    script.add("ELSE")
    for c in consts:
        script.add(f"SET {c}.DISP = {otherwise}")
    script.add("ENDIF")


def control_disp(series, methods):
    return "".join("B" if m in methods else "0" for m in series.methods)


def build(series, present, method_values):
    """Returns {constant: script text} for one series; present holds its constants in capitals."""
    s = {}
    has_pm = any(m.startswith("pm") for m in series.methods)

    # Control method: defaults that depend on the method, then the display states.
    sc = Script("Control method dependencies", present)
    sc.add("REG CTRLMETHOD")
    sc.add("REGSET CTRLMETHOD = VAL A1-02.VAL")
    sc.add("REG ENCODER")
    sc.add("REGSET ENCODER = ( VAL A1-02.VAL == 3 ) | ( VAL A1-02.VAL == 7 )")
    sc.add("ALLDISP SHOW")
    first = True
    for key in series.methods:
        value = method_values[key]
        sc.add(("IF" if first else "ELSE IF") + f" VAL A1-02.VAL == {value} THEN")
        first = False
        if key == "vf":
            sc.block("DSET C3-01.DEF = 0", "DSET C4-01.DEF = 100", "DSET E1-09.DEF = 120",
                     "DSET L3-01.DEF = 1", "DSET b3-24.DEF = 0", "SET o1-04.DISP = 1")
        elif key == "olv":
            sc.block("DSET C3-01.DEF = 10", "DSET C4-01.DEF = 100", "DSET E1-09.DEF = 50",
                     "DSET L3-01.DEF = 2", "DSET b3-24.DEF = 1", "SET E1-03.DISP = 0")
        elif key == "clv":
            sc.block("DSET C3-01.DEF = 10", "DSET E1-09.DEF = 0", "DSET L3-01.DEF = 2",
                     "DSET b1-05.DEF = 3", "SET E1-03.DISP = 0", "SET F1-01.DISP = 1")
        else:
            sc.block("DSET E1-09.DEF = 0", "DSET L3-01.DEF = 2", "DSET L1-01.DEF = 5",
                     "SET E1-03.DISP = 0", "SET E2-01.DISP = 0", "SET E5-01.DISP = 1")
    sc.add("ENDIF")
    sc.block("CALL b5-01", "CALL o1-03", "CALL C6-02")
    sc.add("IF VAL o2-10.VAL == 1 THEN")
    sc.add("CALL o2-10")
    sc.add("ENDIF")
    s["A1-02"] = sc.text()

    # Initialize: nothing for "No Initialization"; the 2- and 3-wire presets set terminal S5.
    si = Script("Initialize parameters", present)
    si.block("IF VAL A1-03.VAL == 0 THEN", "ENDCAL", "ENDIF",
             "IF VAL A1-03.VAL == 3333 THEN", "SET H1-05.VAL = $0",
             "ELSE IF VAL A1-03.VAL == 2222 THEN", "SET H1-05.VAL = 0X3",
             "ELSE", "SET H1-05.VAL = VAL H1-05.DEF", "ENDIF")
    s["A1-03"] = si.text()

    # Initialization mode: region data, and the continuous overload memory that region B requires.
    sr = Script("Initialization mode (region) dependencies", present)
    sr.add("REFDEP (3 0 A1-07)")
    sr.add("CALL E1-04")
    sr.add("IF VAL A1-07.VAL == 1 THEN")
    sr.add("ACCESS (L1-13 " + control_disp(series, set(series.methods)) + ")")
    sr.add("SET L1-13.VAL = 1")
    sr.add("ELSE")
    sr.add("ACCESS (L1-13 " + control_disp(series, set()) + ")")
    sr.add("ENDIF")
    s["A1-07"] = sr.text()

    # Model: motor data and voltage class, then the data of the selected duty rating.
    sm = Script("Drive model (capacity) dependencies", present)
    sm.add("REFDEP (1 0 o2-04)")
    sm.add("REF (2 (VAL C6-01.VAL) o2-04)")
    sm.add("REFINIT (4 0 o2-04)")
    s["o2-04"] = sm.text()

    # Duty rating: current rating, carrier default and stall prevention level.
    sd = Script("Duty rating dependencies", present)
    sd.add("DREF (2 (VAL C6-01.VAL) o2-04)")
    sd.add("IF VAL C6-01.VAL == 1 THEN")
    sd.block("SET L3-02.MAX = 120", "SET L3-02.DEF = 120", "SET L3-06.MAX = 120",
             "IF VAL L3-02.VAL > 120 THEN", "SET L3-02.VAL = 120", "ENDIF",
             "IF VAL L3-06.VAL > 120 THEN", "SET L3-06.VAL = 120", "ENDIF")
    sd.add("ELSE")
    sd.block("SET L3-02.MAX = 150", "SET L3-02.DEF = 150", "SET L3-06.MAX = 150")
    sd.add("ENDIF")
    s["C6-01"] = sd.text()

    # Maximum output frequency bounds every frequency setting.
    sf = Script("Maximum output frequency dependencies", present)
    for c in FREQ_LIMITED:
        sf.add(f"SET {c}.MAX = VAL E1-04.VAL")
    sf.block("IF VAL E1-06.VAL > VAL E1-04.VAL THEN", "SETDEP E1-06.VAL = VAL E1-04.VAL", "ENDIF")
    for c in [f"d1-{i:02d}" for i in range(1, 18)]:
        sf.block(f"IF VAL {c}.VAL > VAL E1-04.VAL THEN", f"SET {c}.VAL = VAL E1-04.VAL", "ENDIF")
    s["E1-04"] = sf.text()

    sb = Script("Base frequency dependencies", present)
    sb.block("SET E1-07.MAX = VAL E1-06.VAL", "IF VAL E1-07.VAL > VAL E1-06.VAL THEN",
             "SET E1-07.VAL = VAL E1-06.VAL", "ENDIF", "SET T1-05.DEF = VAL E1-06.VAL",
             "SET T1-07.DEF = 120 * VAL E1-06.VAL / VAL E2-04.VAL / 100")
    s["E1-06"] = sb.text()

    sn = Script("Minimum output frequency check", present)
    sn.block("IF VAL E1-09.VAL >= VAL E1-06.VAL THEN", "SET E1-09.VAL = VAL E1-06.VAL - 10", "ENDIF")
    s["E1-09"] = sn.text()

    sv = Script("Input voltage dependencies", present)
    sv.block("SET E1-05.MAX = VAL E1-01.VAL * 10", "IF VAL E1-05.VAL > VAL E1-05.MAX THEN",
             "SETDEP E1-05.VAL = VAL E1-05.MAX", "ENDIF",
             "SET L3-17.DEF = VAL E1-01.VAL * 17 / 10 + 30")
    s["E1-01"] = sv.text()

    sp = Script("Motor poles", present)
    sp.block("IF VAL E2-04.VAL % 2 != 0 THEN", "SET E2-04.VAL = VAL E2-04.VAL + 1", "ENDIF",
             "SET T1-06.DEF = VAL E2-04.VAL",
             "SET T1-07.DEF = 120 * VAL E1-06.VAL / VAL E2-04.VAL / 100")
    s["E2-04"] = sp.text()

    sn2 = Script("No-load current limit", present)
    sn2.block("SET E2-03.MAX = VAL E2-01.VAL - 1", "IF VAL E2-03.VAL >= VAL E2-01.VAL THEN",
              "SET E2-03.VAL = VAL E2-01.VAL * 40 / 100", "ENDIF")
    s["E2-01"] = sn2.text()

    # PID: settings are shown read-only while the function is off.
    sp2 = Script("PID function display", present)
    display_switch(sp2, "VAL b5-01.VAL == 0", PID_PARAMS, 2, 1)
    s["b5-01"] = sp2.text()

    # Accel/decel units: the same time in the new unit, within the 16-bit register range.
    su = Script("Accel/decel time setting units", present)
    su.add("IF ( VAL C1-10.VAL == 0 ) AND ( VAL C1-01.UNITID == 9 ) THEN")
    for c in TIMES:
        su.block(f"ALLVAL ({c} * 10)", f"SET {c}.UNITID = 10", f"SET {c}.MAX = 60000",
                 f"IF VAL {c}.VAL > 60000 THEN", f"SET {c}.VAL = 60000", "ENDIF")
    su.add("ELSE IF ( VAL C1-10.VAL == 1 ) AND ( VAL C1-01.UNITID == 10 ) THEN")
    for c in TIMES:
        su.block(f"ALLVAL ({c} / 10)", f"SET {c}.UNITID = 9", f"SET {c}.MAX = 60000")
    su.add("ENDIF")
    s["C1-10"] = su.text()

    sk = Script("Carrier frequency user settings", present)
    display_switch(sk, "VAL C6-02.VAL == 0XF", ["C6-03", "C6-04", "C6-05"], 1, 2)
    s["C6-02"] = sk.text()

    so = Script("User-set display units", present)
    display_switch(so, "VAL o1-03.VAL == 3", ["o1-10", "o1-11"], 1, 2)
    s["o1-03"] = so.text()

    sl = Script("Parameter write lock", present)
    sl.block("IF VAL o2-10.VAL == 1 THEN", "ALLDISP REF", "SET o2-10.DISP = 1", "SET A1-01.DISP = 1",
             "ELSE", "CALL A1-02", "ENDIF")
    s["o2-10"] = sl.text()

    # Serial communication as a source: communication fault detection must stay on.
    for const, reg in (("b1-01", "SERIALREF"), ("b1-02", "SERIALRUN")):
        sx = Script("Serial communication source", present)
        sx.block("REG SERIALREF", "REG SERIALRUN")
        sx.add(("REGSET" if reg == "SERIALREF" else "DREGSET") + f" {reg} = VAL {const}.VAL == 2")
        sx.block("IF REGVAL SERIALREF OR REGVAL SERIALRUN THEN", "SET H5-05.VAL = 1",
                 "SET H5-09.DISP = 1", "ELSE", "SET H5-09.DISP = 2", "ENDIF")
        s[const] = sx.text()

    sa = Script("Station address", present)
    sa.block("IF ( VAL H5-01.VAL & $FF ) == 0 THEN", "SET H5-05.VAL = 0", "ENDIF")
    s["H5-01"] = sa.text()

    sss = Script("Speed search", present)
    display_switch(sss, "VAL b3-01.VAL == TRUE", ["b3-02", "b3-03"], 1, 2)
    s["b3-01"] = sss.text()

    sbr = Script("Braking resistor protection", present)
    sbr.block("IF VAL L8-01.VAL == FALSE THEN", "SET L3-04.DEF = 1", "ELSE", "SET L3-04.DEF = 3",
              "ENDIF")
    s["L8-01"] = sbr.text()

    smp = Script("Motor overload protection", present)
    display_switch(smp, "VAL L1-01.VAL == 0", ["L1-02"], 2, 1)
    s["L1-01"] = smp.text()

    sdc = Script("DC injection braking at stop", present)
    display_switch(sdc, "VAL b2-01.VAL <= 0", ["b2-02", "b2-04"], 2, 1)
    s["b2-01"] = sdc.text()

    sag = Script("Speed agreement width", present)
    sag.block("SET L4-04.MAX = VAL L4-02.MAX", "IF VAL L4-04.VAL < VAL L4-02.VAL THEN",
              "SET L4-04.VAL = VAL L4-02.VAL", "ENDIF")
    s["L4-02"] = sag.text()

    sai = Script("Analog input A1 function", present)
    sai.block("IF VAL H3-02.VAL == X0B THEN", "SET b5-12.DISP = 1", "ENDIF")
    s["H3-02"] = sai.text()

    st = Script("Auto-tuning mode", present)
    st.block("IF VAL T1-01.VAL == 2 THEN", "SET T1-09.DISP = 2", "SET T1-10.DISP = 2",
             "SET T1-11.DISP = 2", "ELSE IF VAL T1-01.VAL == 3 THEN", "SET T1-09.DISP = 2",
             "SET T1-10.DISP = 2", "SET T1-11.DISP = 1", "ELSE", "SET T1-09.DISP = 1",
             "SET T1-10.DISP = 1", "SET T1-11.DISP = 2", "ENDIF", "REFINIT (4 0 o2-04)")
    if st.has("T1-08"):
        # The encoder data are needed only when the control method uses the encoder.
        display_switch(st, "REGVAL ENCODER == 1", ["T1-08"], 1, 2)
    s["T1-01"] = st.text()

    if has_pm:
        spm = Script("PM motor code", present)
        display_switch(spm, "VAL E5-01.VAL == $FFFF",
                       ["E5-02", "E5-03", "E5-04", "E5-05", "E5-06", "E5-07", "E5-09", "E5-24"], 1, 2)
        s["E5-01"] = spm.text()

    if series.big:
        sm2 = Script("Motor 2 control method", present)
        display_switch(sm2, "VAL E3-01.VAL == 2", ["E4-06"], 1, 2)
        s["E3-01"] = sm2.text()
    return s

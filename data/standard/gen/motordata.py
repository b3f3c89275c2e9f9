"""Model-dependent data: the rows of ChangeParamVal that the dependency scripts read.

Table IDs (the first REF argument):
  1  motor and voltage-class data per model (GrpVal 0, SetVal = model code o2-04)
  2  duty rating data per model (GrpVal = duty mode C6-01, SetVal = model code)
  3  region data per initialization mode (GrpVal 0, SetVal = initialization mode A1-07)
  4  auto-tuning data per model (GrpVal 0, SetVal = model code), read without changing values
Values are engineering values: (minimum, maximum, default); None leaves that column out.
"""

import math


def r2(x):
    return round(x, 2)


def standard_motor(kw, volts, amps):
    """Typical data of a 4-pole induction motor of that rating."""
    slip = 50.0 * 0.075 * kw ** -0.38
    noload = amps * 0.55 * kw ** -0.12
    resistance = 0.1 * volts * volts / (kw * 1000.0) * kw ** -0.15
    leakage = 19.0 - 1.0 * math.log10(kw)
    iron = 35.0 * kw ** 0.8
    return dict(slip=slip, noload=noload, resistance=resistance, leakage=leakage, iron=iron)


def model_rows(series, model):
    """ID 1 rows for one model: {constant: (min, max, default)} in engineering values."""
    _, cap, volts, _, amps = model
    kw = float(cap)
    m = standard_motor(kw, volts, amps)
    high = volts >= 400
    k = 2.0 if high else 1.0
    rows = {
        "E2-01": (r2(0.1 * amps), r2(2.0 * amps), r2(amps)),
        "E2-02": (0.0, 20.0, r2(m["slip"])),
        "E2-03": (0.0, r2(amps - 0.01), r2(m["noload"])),
        "E2-05": (0.0, 65.0, round(m["resistance"], 3)),
        "E2-06": (None, None, round(m["leakage"], 1)),
        "E2-10": (None, None, round(m["iron"])),
        "E2-11": (0.0, r2(2.0 * kw), kw),
        "E5-02": (r2(0.1 * kw), r2(2.0 * kw), kw),
        "E5-03": (r2(0.1 * amps), r2(2.0 * amps), r2(amps)),
        "E5-05": (0.0, 65.0, round(m["resistance"] / 2.2, 3)),
        "b8-04": (None, None, r2(180.0 * kw ** -0.45)),
        "L2-02": (None, None, 0.1 if kw < 1 else (0.2 if kw < 10 else 0.5)),
        "L2-03": (None, None, round(min(2.0, 0.2 + 0.005 * kw), 1)),
        "E1-01": (155 * k, 255 * k, 200 * k),
        "E1-05": (0.0, 255.0 * k, 200.0 * k),
        "E1-08": (0.0, 255.0 * k, 15.0 * k),
        "E1-10": (0.0, 255.0 * k, 9.0 * k),
        "E1-12": (0.0, 255.0 * k, None),
        "E1-13": (0.0, 255.0 * k, None),
        "L2-05": (150 * k, 210 * k, 190 * k),
        "L3-17": (150 * k, 400 * k, 200 * k * 17 / 10 + 30),
        "n8-62": (0.0, 255.0 * k, 200.0 * k),
        "T1-03": (0.0, 255.0 * k, 200.0 * k),
        "T2-05": (0.0, 255.0 * k, 200.0 * k),
    }
    if series.big:
        rows["E4-01"] = (r2(0.1 * amps), r2(2.0 * amps), round(amps, 1))
    return rows


def duty_rows(series, model, duty):
    """ID 2 rows: drive current rating and carrier default by duty mode."""
    _, cap, _, _, amps = model
    kw = float(cap)
    rated = amps * (1.0 if duty == 0 else 1.2)
    if duty == 0:
        carrier = 3 if kw <= 15 else (2 if kw <= 55 else 1)
    else:
        carrier = 2 if kw <= 15 else 1
    return {
        "E2-01": (r2(0.1 * rated), r2(2.0 * rated), None),
        "C6-02": (None, None, carrier),
    }


def tuning_rows(series, model):
    """ID 4 rows: auto-tuning entries start from the model's standard motor."""
    base = model_rows(series, model)
    rows = {
        "T1-02": base["E2-11"],
        "T1-04": base["E2-01"],
        "T1-09": base["E2-03"],
        "T1-10": base["E2-02"],
        "T1-11": base["E2-10"],
        "T2-04": base["E5-02"],
        "T2-06": base["E5-03"],
    }
    return rows


def region_rows(series, mode):
    """ID 3 rows: base and maximum frequency, motor speed and ambient rating per region."""
    hz = 50.0 if mode == 0 else 60.0
    rows = {
        "E1-04": (None, None, hz),
        "E1-06": (None, None, hz),
        "T1-05": (None, None, hz),
        "T1-07": (None, None, 1450 if mode == 0 else 1750),
        "H6-02": (None, None, 1440 if mode == 0 else 1728),
        "o1-10": (None, None, 5000 if mode == 0 else 6000),
    }
    if series.big:
        rows["E3-04"] = (None, None, hz)
        rows["E3-06"] = (None, None, hz)
        if mode == 2:
            rows["L8-12"] = (None, None, 45)
    return rows

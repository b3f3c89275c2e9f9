"""Monitors of the standard database.

GroupID: 1 drive values, 2 fault trace and history, 3 digital inputs, 4 digital outputs, 5 status
bits, 6 maintenance, 7 control values. DispType: 1 value with decimals, 2 integer, 5 hexadecimal,
6 bit of a status word, 9 fault code (shown as the fault's code and name), 10 scaled to 8192 = the
range parameter's value. Ranges are raw values; a range may instead come from parameters (MinTag,
MaxTag: a parameter's minimum and value; PrmUnitID: a parameter's range and unit).
"""


def M(const, name, group, unit, dt, lo=0, hi=0, **kw):
    d = dict(const=const, name=name, group=group, unit=unit, dt=dt, lo=lo, hi=hi)
    d.update(kw)
    return d


# Word registers that the bit monitors read.
INPUT_WORD = "U1-10"
OUTPUT_WORD = "U1-11"
STATUS_WORD = "U1-12"

MONITORS = [
    M("U1-01", "Frequency Reference", 1, "Hz", 1, maxtag="E1-04", user=1),
    M("U1-02", "Output Frequency", 1, "Hz", 1, maxtag="e1-04", user=1),
    M("U1-03", "Output Current", 1, "A", 1, prm="E2-01"),
    M("U1-04", "Control Method", 1, "none", 2, 0, 7),
    M("U1-05", "Motor Speed", 1, "Hz1", 1, -4000, 4000, m="vec"),
    M("U1-06", "Output Voltage Reference", 1, "V1", 1, maxtag="E1-05"),
    M("U1-07", "DC Bus Voltage", 1, "V", 1, 0, 1000),
    M("U1-08", "Output Power", 1, "kW", 1, prm="E2-11", dt10=True),
    M("U1-09", "Torque Reference", 1, "%1", 1, -3000, 3000, m="vec"),
    M(INPUT_WORD, "Input Terminal Status", 1, "none", 5, 0, 0xFF),
    M(OUTPUT_WORD, "Output Terminal Status", 1, "none", 5, 0, 0xFF),
    M(STATUS_WORD, "Drive Status", 1, "none", 5, 0, 0xFFFF),
    M("U1-13", "Terminal A1 Input Level", 1, "%1", 1, mintag="H3-04", maxtag="H3-03"),
    M("U1-14", "Terminal A2 Input Level", 1, "%1", 1, -1000, 1000),
    M("U1-16", "Output Frequency after Soft Starter", 1, "Hz", 1, maxtag="E1-04"),
    M("U1-18", "Parameter Setting Error Number", 1, "none", 2, 0, 999),
    M("U1-19", "Serial Communication Error Code", 1, "none", 5, 0, 0xFF),
    M("U1-24", "Pulse Train Input Frequency", 1, "Hz0", 2, 0, 32000),
    M("U1-25", "Software Version", 1, "none", 2, 0, 9999),
    M("U2-01", "Current Fault", 2, "none", 9, 0, 0xFF),
    M("U2-02", "Previous Fault", 2, "none", 9, 0, 0xFF),
    M("U2-03", "Frequency Reference at Previous Fault", 2, "Hz", 1, maxtag="E1-04"),
    M("U2-04", "Output Frequency at Previous Fault", 2, "Hz", 1, maxtag="E1-04"),
    M("U2-05", "Output Current at Previous Fault", 2, "A", 1, prm="E2-01"),
    M("U2-07", "DC Bus Voltage at Previous Fault", 2, "V", 1, 0, 1000),
    M("U2-08", "Heatsink Temperature at Previous Fault", 2, "degC", 1, -10, 150),
] + [
    M(f"U3-{i:02d}", f"{ordinal} Most Recent Fault", 2, "none", 9, 0, 0xFF)
    for i, ordinal in enumerate(["", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh",
                                 "Eighth", "Ninth", "Tenth"], start=1)
] + [
    M("U3-11", "Cumulative Operation Time at Most Recent Fault", 2, "h", 2, 0, 50000),
    M("U3-12", "Cumulative Operation Time at Second Most Recent Fault", 2, "h", 2, 0, 50000),
    M("U4-01", "Cumulative Operation Time", 6, "h", 2, 0, 60000),
    M("U4-02", "Number of Run Commands", 6, "none", 2, 0, 65535),
    M("U4-03", "Cooling Fan Operation Time", 6, "h", 2, 0, 60000),
    M("U4-04", "Cooling Fan Maintenance", 6, "%", 2, 0, 150),
    M("U4-05", "Capacitor Maintenance", 6, "%", 2, 0, 150),
    M("U4-06", "Soft Charge Bypass Relay Maintenance", 6, "%", 2, 0, 150),
    M("U4-07", "IGBT Maintenance", 6, "%", 2, 0, 150),
    M("U4-08", "Heatsink Temperature", 6, "degC", 1, -10, 150),
    M("U4-10", "kWh, Lower 4 Digits", 6, "kWh", 2, 0, 9999),
    M("U4-11", "kWh, Upper 5 Digits", 6, "MWh", 2, 0, 9999),
    M("U4-13", "Peak Hold Current", 6, "A", 1, prm="E2-01"),
    M("U4-14", "Peak Hold Output Frequency", 6, "Hz", 1, maxtag="E1-04"),
    M("U4-16", "Motor Overload Estimate (oL1)", 6, "%1", 1, 0, 1500),
    M("U4-18", "Frequency Reference Source", 6, "none", 5, 0, 0xFFFF),
    M("U5-01", "PID Feedback", 7, "%2", 1, -10000, 10000),
    M("U5-02", "PID Input", 7, "%2", 1, -10000, 10000),
    M("U5-03", "PID Output", 7, "%2", 1, -10000, 10000),
    M("U5-04", "PID Setpoint", 7, "%2", 1, -10000, 10000),
    M("U6-01", "Motor Secondary Current (Iq)", 7, "%1", 1, -2000, 2000, m="vec"),
    M("U6-02", "Motor Excitation Current (Id)", 7, "%1", 1, -2000, 2000, m="vec"),
    M("U6-03", "ASR Input", 7, "%2", 1, -10000, 10000, m="enc"),
    M("U6-04", "ASR Output", 7, "%2", 1, -10000, 10000, m="enc"),
    M("U6-05", "Output Voltage Reference (Vq)", 7, "V1", 1, -6000, 6000, m="vec"),
    M("U6-06", "Output Voltage Reference (Vd)", 7, "V1", 1, -6000, 6000, m="vec"),
]

# Bit monitors: constant, name, word monitor, bit (numbered from 0), group, on text, off text, fixed_id
BITS = [
    ("U7-01", "Terminal S1 Input", INPUT_WORD, 0, 3, "Closed", "Open", 0),
    ("U7-02", "Terminal S2 Input", INPUT_WORD, 1, 3, "Closed", "Open", 0),
    ("U7-03", "Terminal S3 Input", INPUT_WORD, 2, 3, "Closed", "Open", 0),
    ("U7-04", "Terminal S4 Input", INPUT_WORD, 3, 3, "Closed", "Open", 0),
    ("U7-05", "Terminal S5 Input", INPUT_WORD, 4, 3, "Closed", "Open", 0),
    ("U7-06", "Terminal S6 Input", INPUT_WORD, 5, 3, "Closed", "Open", 0),
    ("U7-07", "Terminal S7 Input", INPUT_WORD, 6, 3, "Closed", "Open", 0),
    ("U7-08", "Terminal S8 Input", INPUT_WORD, 7, 3, "Closed", "Open", 0),
    ("U7-11", "Relay Output MA-MB-MC", OUTPUT_WORD, 0, 4, "Energized", "Released", 0),
    ("U7-12", "Open Collector Output P1", OUTPUT_WORD, 1, 4, "On", "Off", 0),
    ("U7-13", "Open Collector Output P2", OUTPUT_WORD, 2, 4, "On", "Off", 0),
    ("U8-01", "During Run", STATUS_WORD, 0, 5, "Running", "Stopped", 1010),
    ("U8-02", "During Reverse", STATUS_WORD, 2, 5, "Reverse", "Forward", 1011),
    ("U8-03", "Drive Ready", STATUS_WORD, 3, 5, "Ready", "Not Ready", 1012),
    ("U8-04", "Fault", STATUS_WORD, 7, 5, "Fault", "No Fault", 1013),
    ("U8-05", "Data Setting Error", STATUS_WORD, 4, 5, "Setting Error", "Settings Valid", 1014),
    # The run-status check reads the same run bit as the RUN lamp (bits are numbered from 0).
    ("U8-06", "Run Status", STATUS_WORD, 0, 5, "Running", "Stopped", 1015),
]

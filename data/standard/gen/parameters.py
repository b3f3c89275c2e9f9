"""Parameter table of the standard database (both series).

Each entry: constant, name, unit key, minimum, maximum, default (engineering values), options:
  sel     selection list name (selections.LISTS)
  m       control methods that have the parameter (catalogue.METHOD_TAGS key, default "all")
  acc     access character in those methods ('B' advanced, '4' operation level, '3' user level,
          'F' factory level)
  run     1 = may be changed while the drive runs (Changeflg)
  user    1 = listed for the user-parameter settings (UserConst)
  fid     special role (fixed_id)
  dt, et  DispType and EditType when not derived from the list
  only    "TVC" or "TVH" when only one series has the parameter
  lim     LimitCheck
  motor   MotorType (0 any, 1 induction, 2 permanent magnet)
Physical unit keys "Hz", "A", "kW" and "Vbus" resolve per series (catalogue.Series.unit_map).

Special roles (fixed_id): 1 control method, 2 access level, 5 initialize, 6 initialization mode,
7 model; the drive record also keeps slots for 101 password, 40 maximum output frequency, 41 base
frequency, 43 input voltage, 16 motor rated current, 81 motor rated power, 83 motor poles,
31 acceleration time 1, 71 deceleration time 1, 29 duty mode and 69 carrier frequency.
"""


def P(const, name, unit, lo, hi, de, **kw):
    d = dict(const=const, name=name, unit=unit, lo=lo, hi=hi, de=de)
    d.update(kw)
    return d


PARAMS = [
    # A1 Initialization
    P("A1-00", "Language Selection", "none", 0, 5, 0, sel="language", acc="4", run=1),
    P("A1-01", "Access Level Selection", "none", 0, 9, 2, sel="access", acc="4", run=1, fid=2),
    P("A1-02", "Control Method Selection", "none", 0, 7, None, sel="control", fid=1, user=0),
    P("A1-03", "Initialize Parameters", "none", 0, 3333, 0, sel="initialize", fid=5, et=6),
    P("A1-04", "Password", "none", 0, 9999, 0, acc="4", run=1, dt=2, fid=101),
    P("A1-05", "Password Setting", "none", 0, 9999, 0, acc="F", dt=2),
    P("A1-06", "Application Preset", "none", 0, 7, 0),
    P("A1-07", "Initialization Mode (Region)", "none", 0, 2, 0, sel="initmode", fid=6),
] + [
    # A2 User parameters: each holds the register address of a parameter (0 = not mapped)
    P(f"A2-{i:02d}", f"User Parameter {i}", "none", 0, 0xFFFF, 0, dt=2005, et=3, run=1)
    for i in range(1, 17)
] + [
    # b1 Operation mode selection
    P("b1-01", "Frequency Reference Selection 1", "none", 0, 4, 1, sel="ref_source", user=1),
    P("b1-02", "Run Command Selection 1", "none", 0, 3, 1, sel="run_source", user=1),
    P("b1-03", "Stopping Method Selection", "none", 0, 3, 0, sel="stop_method", user=1),
    P("b1-04", "Reverse Operation Selection", "none", 0, 1, 0, sel="reverse", user=1),
    P("b1-05", "Action Below Minimum Output Frequency", "none", 0, 3, 0, sel="below_min", m="clvpm"),
    P("b1-06", "Digital Input Reading", "none", 0, 1, 1, sel="input_scan"),
    P("b1-07", "LOCAL/REMOTE Run Selection", "none", 0, 1, 0, sel="local_remote"),
    P("b1-08", "Run Command Selection in Programming Mode", "none", 0, 2, 0, sel="run_in_prog"),
    P("b1-14", "Phase Order Selection", "none", 0, 1, 0, sel="phase_order"),
    P("b1-15", "Frequency Reference Selection 2", "none", 0, 4, 0, sel="ref_source"),
    P("b1-16", "Run Command Selection 2", "none", 0, 3, 0, sel="run_source"),
    P("b1-17", "Run Command at Power Up", "none", 0, 1, 0, sel="no_yes"),
    # b2 DC injection braking
    P("b2-01", "DC Injection Braking Start Frequency", "Hz", 0.0, 10.0, 0.5, m="nopm"),
    P("b2-02", "DC Injection Braking Current", "%", 0, 75, 50, m="nopm"),
    P("b2-03", "DC Injection Braking Time at Start", "s2", 0.0, 10.0, 0.0, m="nopm"),
    P("b2-04", "DC Injection Braking Time at Stop", "s2", 0.0, 10.0, 0.5, m="nopm"),
    P("b2-08", "Magnetic Flux Compensation Value", "%", 0, 1000, 0, m="imvec"),
    P("b2-12", "Short-Circuit Braking Time at Start", "s2", 0.0, 25.5, 0.0, m="pm"),
    P("b2-13", "Short-Circuit Braking Time at Stop", "s2", 0.0, 25.5, 0.5, m="pm"),
    # b3 Speed search
    P("b3-01", "Speed Search Selection at Start", "none", 0, 1, 0, sel="no_yes"),
    P("b3-02", "Speed Search Deactivation Current", "%", 0, 200, 120, m="nopm"),
    P("b3-03", "Speed Search Deceleration Time", "s1", 0.1, 10.0, 2.0, m="nopm"),
    P("b3-05", "Speed Search Delay Time", "s1", 0.0, 100.0, 0.2),
    P("b3-06", "Output Current 1 During Speed Search", "x1", 0.0, 2.0, 0.5, m="nopm"),
    P("b3-10", "Speed Search Detection Compensation Gain", "x2", 1.00, 1.20, 1.05, m="nopm"),
    P("b3-14", "Bi-Directional Speed Search Selection", "none", 0, 1, 1, sel="no_yes", m="nopm"),
    P("b3-17", "Speed Search Restart Current Level", "%", 0, 200, 150, m="nopm"),
    P("b3-18", "Speed Search Restart Detection Time", "s2", 0.00, 1.00, 0.10, m="nopm"),
    P("b3-19", "Number of Speed Search Restarts", "times", 0, 10, 3, m="nopm"),
    P("b3-24", "Speed Search Method Selection", "none", 0, 1, 0, sel="search_method", m="nopm"),
    # b4 Timer function
    P("b4-01", "Timer Function On-Delay Time", "s1", 0.0, 3000.0, 0.0, run=1),
    P("b4-02", "Timer Function Off-Delay Time", "s1", 0.0, 3000.0, 0.0, run=1),
    # b5 PID control
    P("b5-01", "PID Function Setting", "none", 0, 4, 0, sel="pid_mode", user=1),
    P("b5-02", "Proportional Gain Setting (P)", "x2", 0.00, 25.00, 1.00, run=1, user=1),
    P("b5-03", "Integral Time Setting (I)", "s1", 0.0, 360.0, 1.0, run=1, user=1),
    P("b5-04", "Integral Limit Setting", "%1", 0.0, 100.0, 100.0, run=1),
    P("b5-05", "Derivative Time (D)", "s2", 0.00, 10.00, 0.00, run=1),
    P("b5-06", "PID Output Limit", "%1", 0.0, 100.0, 100.0, run=1),
    P("b5-07", "PID Offset Adjustment", "%1", -100.0, 100.0, 0.0, run=1),
    P("b5-08", "PID Primary Delay Time Constant", "s2", 0.00, 10.00, 0.00, run=1),
    P("b5-09", "PID Output Level Selection", "none", 0, 1, 0, sel="pid_level"),
    P("b5-10", "PID Output Gain Setting", "x2", 0.00, 25.00, 1.00, run=1),
    P("b5-11", "PID Output Reverse Selection", "none", 0, 1, 0, sel="pid_reverse"),
    P("b5-12", "PID Feedback Loss Detection Selection", "none", 0, 5, 0, sel="fb_loss"),
    P("b5-13", "PID Feedback Loss Detection Level", "%", 0, 100, 0),
    P("b5-14", "PID Feedback Loss Detection Time", "s1", 0.0, 25.5, 1.0),
    P("b5-15", "PID Sleep Function Start Level", "Hz", 0.0, 400.0, 0.0),
    P("b5-16", "PID Sleep Delay Time", "s1", 0.0, 25.5, 0.0),
    P("b5-17", "PID Accel/Decel Time", "s1", 0.0, 6000.0, 0.0),
    P("b5-18", "PID Setpoint Selection", "none", 0, 1, 0, sel="no_yes"),
    P("b5-19", "PID Setpoint Value", "%2", 0.00, 100.00, 0.00, run=1),
    P("b5-20", "PID Setpoint Scaling", "none", 0, 3, 1),
    P("b5-34", "PID Output Lower Limit", "%1", -100.0, 100.0, 0.0, run=1),
    P("b5-35", "PID Input Limit", "%1", 0.0, 1000.0, 1000.0, run=1),
    P("b5-36", "PID Feedback High Detection Level", "%", 0, 900, 100),
    P("b5-37", "PID Feedback High Detection Time", "s1", 0.0, 25.5, 1.0),
    # b6 Dwell function
    P("b6-01", "Dwell Reference at Start", "Hz", 0.0, 400.0, 0.0),
    P("b6-02", "Dwell Time at Start", "s1", 0.0, 10.0, 0.0),
    P("b6-03", "Dwell Reference at Stop", "Hz", 0.0, 400.0, 0.0),
    P("b6-04", "Dwell Time at Stop", "s1", 0.0, 10.0, 0.0),
    # b8 Energy saving
    P("b8-01", "Energy Saving Control Selection", "none", 0, 1, 0, sel="energy", m="im"),
    P("b8-02", "Energy Saving Gain", "x1", 0.0, 10.0, 0.7, m="imvec", run=1),
    P("b8-03", "Energy Saving Control Filter Time Constant", "s2", 0.00, 10.00, 0.50, m="imvec", run=1),
    P("b8-04", "Energy Saving Coefficient Value", "x2", 0.00, 655.00, 288.20, m="vf"),
    P("b8-05", "Power Detection Filter Time", "ms", 0, 2000, 20, m="vf"),
    P("b8-06", "Search Operation Voltage Limit", "%", 0, 100, 0, m="vf"),
    # C1 Acceleration and deceleration times
    P("C1-01", "Acceleration Time 1", "s1", 0.0, 6000.0, 10.0, run=1, user=1, fid=31),
    P("C1-02", "Deceleration Time 1", "s1", 0.0, 6000.0, 10.0, run=1, user=1, fid=71),
    P("C1-03", "Acceleration Time 2", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-04", "Deceleration Time 2", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-05", "Acceleration Time 3 (Motor 2 Accel Time 1)", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-06", "Deceleration Time 3 (Motor 2 Decel Time 1)", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-07", "Acceleration Time 4 (Motor 2 Accel Time 2)", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-08", "Deceleration Time 4 (Motor 2 Decel Time 2)", "s1", 0.0, 6000.0, 10.0, run=1),
    P("C1-09", "Fast Stop Time", "s1", 0.0, 6000.0, 10.0),
    P("C1-10", "Accel/Decel Time Setting Units", "none", 0, 1, 1, sel="time_units"),
    P("C1-11", "Accel/Decel Time Switching Frequency", "Hz", 0.0, 400.0, 0.0),
    # C2 S-curve characteristics
    P("C2-01", "S-Curve Characteristic at Accel Start", "s2", 0.00, 10.00, 0.20),
    P("C2-02", "S-Curve Characteristic at Accel End", "s2", 0.00, 10.00, 0.20),
    P("C2-03", "S-Curve Characteristic at Decel Start", "s2", 0.00, 10.00, 0.20),
    P("C2-04", "S-Curve Characteristic at Decel End", "s2", 0.00, 10.00, 0.00),
    # C3 Slip compensation
    P("C3-01", "Slip Compensation Gain", "x1", 0.0, 2.5, 0.0, m="im", run=1, user=1),
    P("C3-02", "Slip Compensation Primary Delay Time", "ms", 0, 10000, 2000, m="im", run=1),
    P("C3-03", "Slip Compensation Limit", "%", 0, 250, 200, m="im"),
    P("C3-04", "Slip Compensation Selection During Regeneration", "none", 0, 1, 0, sel="no_yes", m="im"),
    P("C3-05", "Output Voltage Limit Operation Selection", "none", 0, 1, 0, sel="no_yes", m="imvec"),
    # C4 Torque compensation
    P("C4-01", "Torque Compensation Gain", "x2", 0.00, 2.50, 1.00, m="openloop", run=1, user=1),
    P("C4-02", "Torque Compensation Primary Delay Time", "ms", 0, 60000, 200, m="openloop", run=1),
    P("C4-03", "Torque Compensation at Forward Start", "%1", 0.0, 200.0, 0.0, m="olv"),
    P("C4-04", "Torque Compensation at Reverse Start", "%1", -200.0, 0.0, 0.0, m="olv"),
    P("C4-05", "Torque Compensation Time Constant", "ms", 0, 200, 10, m="olv"),
    # C5 Automatic speed regulator
    P("C5-01", "ASR Proportional Gain 1", "x2", 0.00, 300.00, 20.00, m="enc", run=1, user=1),
    P("C5-02", "ASR Integral Time 1", "s3", 0.000, 10.000, 0.500, m="enc", run=1, user=1),
    P("C5-03", "ASR Proportional Gain 2", "x2", 0.00, 300.00, 20.00, m="enc", run=1),
    P("C5-04", "ASR Integral Time 2", "s3", 0.000, 10.000, 0.500, m="enc", run=1),
    P("C5-05", "ASR Limit", "%1", 0.0, 20.0, 5.0, m="enc"),
    P("C5-06", "ASR Primary Delay Time Constant", "s3", 0.000, 0.500, 0.004, m="enc"),
    P("C5-07", "ASR Gain Switching Frequency", "Hz", 0.0, 400.0, 0.0, m="enc"),
    P("C5-08", "ASR Integral Limit", "%", 0, 400, 400, m="enc"),
    # C6 Carrier frequency
    P("C6-01", "Drive Duty Mode Selection", "none", 0, 1, 0, sel="duty", user=1, fid=29),
    P("C6-02", "Carrier Frequency Selection", "none", 1, 0xF, 3, sel="carrier", dt=1005, fid=69),
    P("C6-03", "Carrier Frequency Upper Limit", "kHz1", 1.0, 15.0, 8.0),
    P("C6-04", "Carrier Frequency Lower Limit", "kHz1", 0.4, 15.0, 8.0, m="vf"),
    P("C6-05", "Carrier Frequency Proportional Gain", "none", 0, 99, 0, m="vf"),
] + [
    # d1 Frequency references
    P(f"d1-{i:02d}", f"Frequency Reference {i}", "Hz", 0.0, 50.0, 0.0, run=1, user=1 if i <= 4 else 0)
    for i in range(1, 17)
] + [
    P("d1-17", "Jog Frequency Reference", "Hz", 0.0, 50.0, 6.0, run=1, user=1),
    # d2 Reference limits
    P("d2-01", "Frequency Reference Upper Limit", "%1", 0.0, 110.0, 100.0),
    P("d2-02", "Frequency Reference Lower Limit", "%1", 0.0, 110.0, 0.0),
    P("d2-03", "Master Speed Reference Lower Limit", "%1", 0.0, 110.0, 0.0),
    # d3 Jump frequencies
    P("d3-01", "Jump Frequency 1", "Hz", 0.0, 400.0, 0.0),
    P("d3-02", "Jump Frequency 2", "Hz", 0.0, 400.0, 0.0),
    P("d3-03", "Jump Frequency 3", "Hz", 0.0, 400.0, 0.0),
    P("d3-04", "Jump Frequency Width", "Hz", 0.0, 20.0, 1.0),
    # d4 Reference hold and up/down
    P("d4-01", "Frequency Reference Hold Function Selection", "none", 0, 1, 0, sel="no_yes"),
    P("d4-03", "Frequency Reference Bias Step (Up/Down 2)", "Hz", 0.0, 99.99, 0.0, run=1),
    P("d4-04", "Frequency Reference Bias Accel/Decel", "none", 0, 1, 0, sel="time_select"),
    P("d4-05", "Frequency Reference Bias Operation Mode", "none", 0, 1, 0, sel="no_yes"),
    P("d4-06", "Frequency Reference Bias (Up/Down 2)", "%1", -99.9, 100.0, 0.0),
    P("d4-07", "Analog Frequency Reference Fluctuation Limit", "%1", 0.1, 100.0, 1.0, run=1),
    P("d4-08", "Frequency Reference Bias Upper Limit", "%1", 0.0, 100.0, 100.0, run=1),
    P("d4-09", "Frequency Reference Bias Lower Limit", "%1", -99.9, 0.0, 0.0, run=1),
    P("d4-10", "Up/Down Frequency Reference Limit Selection", "none", 0, 1, 0, sel="no_yes"),
    # E1 V/f pattern
    P("E1-01", "Input Voltage Setting", "V", 155, 255, 200, user=1, fid=43),
    P("E1-03", "V/f Pattern Selection", "none", 0, 0xF, 0xF, sel="vf_pattern", dt=1005, m="vf"),
    P("E1-04", "Maximum Output Frequency", "Hz", 40.0, 400.0, 50.0, user=1, fid=40),
    P("E1-05", "Maximum Voltage", "V1", 0.0, 255.0, 200.0, user=1),
    P("E1-06", "Base Frequency", "Hz", 0.0, 400.0, 50.0, user=1, fid=41),
    P("E1-07", "Middle Output Frequency", "Hz", 0.0, 400.0, 2.5, m="nopm"),
    P("E1-08", "Middle Output Frequency Voltage", "V1", 0.0, 255.0, 15.0, m="nopm"),
    P("E1-09", "Minimum Output Frequency", "Hz", 0.0, 400.0, 1.2),
    P("E1-10", "Minimum Output Frequency Voltage", "V1", 0.0, 255.0, 9.0, m="nopm"),
    P("E1-11", "Middle Output Frequency 2", "Hz", 0.0, 400.0, 0.0, m="nopm"),
    P("E1-12", "Middle Output Frequency Voltage 2", "V1", 0.0, 255.0, 0.0, m="nopm"),
    P("E1-13", "Base Voltage", "V1", 0.0, 255.0, 0.0, m="nopm"),
    # E2 Motor data (ranges follow the drive model)
    P("E2-01", "Motor Rated Current", "A", 0.19, 3.80, 1.90, m="nopm", user=1, motor=1, fid=16),
    P("E2-02", "Motor Rated Slip", "Hz", 0.00, 20.00, 2.90, m="nopm", motor=1),
    P("E2-03", "Motor No-Load Current", "A", 0.00, 1.89, 1.20, m="nopm", motor=1),
    P("E2-04", "Number of Motor Poles", "none", 2, 48, 4, m="nopm", motor=1, fid=83),
    P("E2-05", "Motor Line-to-Line Resistance", "ohm3", 0.000, 65.000, 9.842, m="nopm", motor=1),
    P("E2-06", "Motor Leakage Inductance", "%1", 0.0, 40.0, 18.2, m="imvec", motor=1),
    P("E2-07", "Motor Iron-Core Saturation Coefficient 1", "x2", 0.00, 0.50, 0.50, m="imvec", motor=1),
    P("E2-08", "Motor Iron-Core Saturation Coefficient 2", "x2", 0.50, 0.75, 0.75, m="imvec", motor=1),
    P("E2-09", "Motor Mechanical Loss", "%1", 0.0, 10.0, 0.0, m="clv", motor=1),
    P("E2-10", "Motor Iron Loss for Torque Compensation", "W", 0, 65535, 14, m="vf", motor=1),
    P("E2-11", "Motor Rated Power", "kW", 0.00, 6.50, 0.40, m="nopm", motor=1, user=1, fid=81),
    # E3 Motor 2 V/f pattern
    P("E3-01", "Motor 2 Control Method Selection", "none", 0, 2, 0, sel="motor2_method", m="im", only="TVH"),
    P("E3-04", "Motor 2 Maximum Output Frequency", "Hz", 40.0, 400.0, 50.0, m="im", only="TVH"),
    P("E3-05", "Motor 2 Maximum Voltage", "V1", 0.0, 510.0, 400.0, m="im", only="TVH"),
    P("E3-06", "Motor 2 Base Frequency", "Hz", 0.0, 400.0, 50.0, m="im", only="TVH"),
    P("E3-07", "Motor 2 Middle Output Frequency", "Hz", 0.0, 400.0, 2.5, m="im", only="TVH"),
    P("E3-08", "Motor 2 Middle Output Frequency Voltage", "V1", 0.0, 510.0, 30.0, m="im", only="TVH"),
    P("E3-09", "Motor 2 Minimum Output Frequency", "Hz", 0.0, 400.0, 1.2, m="im", only="TVH"),
    P("E3-10", "Motor 2 Minimum Output Frequency Voltage", "V1", 0.0, 510.0, 18.0, m="im", only="TVH"),
    # E4 Motor 2 data
    P("E4-01", "Motor 2 Rated Current", "A", 2.1, 42.0, 21.0, m="im", only="TVH", motor=1),
    P("E4-02", "Motor 2 Rated Slip", "Hz", 0.00, 20.00, 1.30, m="im", only="TVH", motor=1),
    P("E4-03", "Motor 2 Rated No-Load Current", "A", 0.0, 20.9, 6.5, m="im", only="TVH", motor=1),
    P("E4-04", "Motor 2 Number of Poles", "none", 2, 48, 4, m="im", only="TVH", motor=1),
    P("E4-05", "Motor 2 Line-to-Line Resistance", "ohm3", 0.000, 65.000, 0.550, m="im", only="TVH", motor=1),
    P("E4-06", "Motor 2 Leakage Inductance", "%1", 0.0, 40.0, 17.0, m="imvec", only="TVH", motor=1),
    P("E4-07", "Motor 2 Rated Power", "kW", 0.0, 650.0, 11.0, m="im", only="TVH", motor=1),
    # E5 PM motor data
    P("E5-01", "PM Motor Code Selection", "none", 0, 0xFFFF, 0xFFFF, m="pm", dt=1005, motor=2),
    P("E5-02", "PM Motor Rated Power", "kW", 0.10, 6.50, 0.40, m="pm", motor=2),
    P("E5-03", "PM Motor Rated Current", "A", 0.19, 3.80, 1.90, m="pm", motor=2),
    P("E5-04", "PM Motor Number of Poles", "none", 2, 48, 6, m="pm", motor=2),
    P("E5-05", "PM Motor Stator Resistance (Single Phase)", "ohm3", 0.000, 65.000, 4.200, m="pm", motor=2),
    P("E5-06", "PM Motor d-Axis Inductance", "mH2", 0.00, 600.00, 45.00, m="pm", motor=2),
    P("E5-07", "PM Motor q-Axis Inductance", "mH2", 0.00, 600.00, 60.00, m="pm", motor=2),
    P("E5-09", "PM Motor Induction Voltage Constant 1", "mVrpm", 0.0, 2000.0, 0.0, m="pm", motor=2),
    P("E5-24", "PM Motor Induction Voltage Constant 2", "mVrpm", 0.0, 6500.0, 62.0, m="pm", motor=2),
    # F1 Encoder feedback
    P("F1-01", "Encoder Pulses per Revolution", "ppr", 1, 60000, 1024, m="enc", only="TVH", user=1),
    P("F1-02", "Operation at Encoder Open Circuit", "none", 0, 3, 1, sel="stop_action", m="enc", only="TVH"),
    P("F1-03", "Operation at Overspeed", "none", 0, 3, 1, sel="stop_action", m="enc", only="TVH"),
    P("F1-04", "Operation at Speed Deviation", "none", 0, 3, 3, sel="stop_action", m="enc", only="TVH"),
    P("F1-05", "Encoder Rotation Direction Selection", "none", 0, 1, 0, sel="enc_direction", m="enc", only="TVH"),
    P("F1-06", "Encoder Output Division Rate", "none", 1, 132, 1, m="enc", only="TVH"),
    P("F1-08", "Overspeed Detection Level", "%", 0, 120, 115, m="enc", only="TVH"),
    P("F1-09", "Overspeed Detection Delay Time", "s1", 0.0, 2.0, 0.0, m="enc", only="TVH"),
    P("F1-10", "Excessive Speed Deviation Detection Level", "%", 0, 50, 10, m="enc", only="TVH"),
    P("F1-11", "Excessive Speed Deviation Detection Delay Time", "s1", 0.0, 10.0, 0.5, m="enc", only="TVH"),
    P("F1-14", "Encoder Open-Circuit Detection Time", "s1", 0.0, 10.0, 2.0, m="enc", only="TVH"),
    # F6 Network communication option
    P("F6-01", "Communication Error Operation Selection", "none", 0, 3, 1, sel="stop_action"),
    P("F6-02", "External Fault from Option Detection Selection", "none", 0, 1, 0, sel="time_select"),
    P("F6-03", "External Fault from Option Operation Selection", "none", 0, 3, 1, sel="stop_action"),
    P("F6-04", "Bus Error Detection Time", "s1", 0.0, 5.0, 2.0),
    P("F6-07", "Multi-Step Speed Enable with Network Reference", "none", 0, 1, 0, sel="no_yes"),
    P("F6-08", "Reset Communication Parameters", "none", 0, 1, 0, sel="no_yes"),
] + [
    # H1 Digital inputs (hexadecimal function codes)
    P(f"H1-{i:02d}", f"Digital Input Terminal S{i} Function Selection", "none", 0, 0x9F, d,
      sel="digital_in", dt=1005, user=1 if i <= 2 else 0)
    for i, d in [(1, 0x40), (2, 0x41), (3, 0x24), (4, 0x14), (5, 0x3), (6, 0x4), (7, 0x6), (8, 0x8)]
] + [
    # H2 Digital outputs
    P("H2-01", "Terminal MA, MB and MC Function Selection (Relay)", "none", 0, 0x1FF, 0xE, sel="digital_out", dt=1005),
    P("H2-02", "Terminal P1 Function Selection (Open Collector)", "none", 0, 0x1FF, 0x0, sel="digital_out", dt=1005),
    P("H2-03", "Terminal P2 Function Selection (Open Collector)", "none", 0, 0x1FF, 0x2, sel="digital_out", dt=1005),
    P("H2-06", "Watt Hour Output Unit Selection", "none", 0, 4, 0, sel="kwh_unit"),
    # H3 Analog inputs
    P("H3-01", "Terminal A1 Signal Level Selection", "none", 0, 3, 0, sel="ai_level"),
    P("H3-02", "Terminal A1 Function Selection", "none", 0, 0x31, 0x0, sel="ai_function", dt=1005),
    P("H3-03", "Terminal A1 Gain Setting", "%1", -999.9, 999.9, 100.0, run=1, user=1),
    P("H3-04", "Terminal A1 Bias Setting", "%1", -999.9, 999.9, 0.0, run=1, user=1),
    P("H3-09", "Terminal A2 Signal Level Selection", "none", 0, 3, 2, sel="ai_level"),
    P("H3-10", "Terminal A2 Function Selection", "none", 0, 0x31, 0x2, sel="ai_function", dt=1005),
    P("H3-11", "Terminal A2 Gain Setting", "%1", -999.9, 999.9, 100.0, run=1),
    P("H3-12", "Terminal A2 Bias Setting", "%1", -999.9, 999.9, 0.0, run=1),
    P("H3-13", "Analog Input Filter Time Constant", "s2", 0.00, 2.00, 0.03),
    P("H3-16", "Terminal A1 Offset", "none", -500, 500, 0),
    P("H3-17", "Terminal A2 Offset", "none", -500, 500, 0),
    # H4 Analog outputs
    P("H4-01", "Multi-Function Analog Output Terminal AM Monitor Selection", "none", 0, 999, 102, sel="ao_monitor"),
    P("H4-02", "Multi-Function Analog Output Terminal AM Gain", "%1", -999.9, 999.9, 100.0, run=1),
    P("H4-03", "Multi-Function Analog Output Terminal AM Bias", "%1", -999.9, 999.9, 0.0, run=1),
    P("H4-04", "Multi-Function Analog Output Terminal FM Monitor Selection", "none", 0, 999, 103, sel="ao_monitor"),
    P("H4-05", "Multi-Function Analog Output Terminal FM Gain", "%1", -999.9, 999.9, 50.0, run=1),
    P("H4-06", "Multi-Function Analog Output Terminal FM Bias", "%1", -999.9, 999.9, 0.0, run=1),
    P("H4-07", "Terminal AM Signal Level Selection", "none", 0, 2, 0, sel="ao_level"),
    P("H4-08", "Terminal FM Signal Level Selection", "none", 0, 2, 0, sel="ao_level"),
    # H5 Serial communication
    P("H5-01", "Drive Station Address", "none", 0x0, 0xFF, 0x1F, dt=1005, user=1),
    P("H5-02", "Communication Speed Selection", "none", 0, 8, 3, sel="baud", user=1),
    P("H5-03", "Communication Parity Selection", "none", 0, 2, 0, sel="parity"),
    P("H5-04", "Stopping Method after Communication Error", "none", 0, 4, 3, sel="comm_stop"),
    P("H5-05", "Communication Fault Detection Selection", "none", 0, 1, 1, sel="no_yes"),
    P("H5-06", "Drive Transmit Wait Time", "ms", 5, 65, 5),
    P("H5-07", "RTS Control Selection", "none", 0, 1, 1, sel="no_yes"),
    P("H5-09", "Communication Fault Detection Time", "s1", 0.0, 10.0, 2.0),
    P("H5-10", "Unit Selection for Output Voltage Register", "none", 0, 1, 0, sel="comm_units"),
    P("H5-11", "Communication ENTER Function Selection", "none", 0, 1, 0, sel="enter_mode"),
    P("H5-12", "Run Command Method Selection", "none", 0, 1, 0, sel="no_yes"),
    # H6 Pulse train
    P("H6-01", "Pulse Train Input Terminal RP Function Selection", "none", 0, 3, 0, sel="pulse_function"),
    P("H6-02", "Pulse Train Input Scaling", "Hz0", 100, 32000, 1440, run=1),
    P("H6-03", "Pulse Train Input Gain", "%1", 0.0, 1000.0, 100.0, run=1),
    P("H6-04", "Pulse Train Input Bias", "%1", -100.0, 100.0, 0.0, run=1),
    P("H6-05", "Pulse Train Input Filter Time", "s2", 0.00, 2.00, 0.10, run=1),
    P("H6-06", "Pulse Train Monitor Selection", "none", 0, 999, 102, sel="ao_monitor"),
    P("H6-07", "Pulse Train Monitor Scaling", "Hz0", 0, 32000, 1440, run=1),
    # L1 Motor protection
    P("L1-01", "Motor Overload Protection Selection", "none", 0, 5, 1, sel="motor_protection", user=1),
    P("L1-02", "Motor Overload Protection Time", "min1", 0.1, 5.0, 1.0),
    P("L1-03", "Motor Overheat Alarm Operation Selection (PTC Input)", "none", 0, 3, 3, sel="stop_action"),
    P("L1-04", "Motor Overheat Fault Operation Selection (PTC Input)", "none", 0, 2, 1, sel="stop_action"),
    P("L1-05", "Motor Temperature Input Filter Time (PTC Input)", "s2", 0.00, 10.00, 0.20),
    P("L1-13", "Continuous Electrothermal Operation Selection", "none", 0, 1, 1, sel="no_yes"),
    # L2 Momentary power loss
    P("L2-01", "Momentary Power Loss Operation Selection", "none", 0, 3, 0, sel="power_loss"),
    P("L2-02", "Momentary Power Loss Ride-Thru Time", "s1", 0.0, 25.5, 0.1),
    P("L2-03", "Momentary Power Loss Minimum Baseblock Time", "s1", 0.1, 5.0, 0.2),
    P("L2-04", "Momentary Power Loss Voltage Recovery Ramp Time", "s1", 0.0, 5.0, 0.3),
    P("L2-05", "Undervoltage Detection Level", "Vbus", 150, 210, 190),
    P("L2-06", "KEB Deceleration Time", "s1", 0.0, 6000.0, 0.0, m="nopm"),
    P("L2-07", "KEB Acceleration Time", "s1", 0.0, 6000.0, 0.0, m="nopm"),
    P("L2-08", "Frequency Gain at KEB Start", "%", 0, 300, 100, m="nopm"),
    # L3 Stall prevention
    P("L3-01", "Stall Prevention Selection During Acceleration", "none", 0, 2, 1, sel="stall_accel"),
    P("L3-02", "Stall Prevention Level During Acceleration", "%", 0, 150, 150),
    P("L3-03", "Stall Prevention Limit During Acceleration", "%", 0, 100, 50, m="vf"),
    P("L3-04", "Stall Prevention Selection During Deceleration", "none", 0, 4, 1, sel="stall_decel"),
    P("L3-05", "Stall Prevention Selection During Run", "none", 0, 2, 1, sel="stall_run", m="vf"),
    P("L3-06", "Stall Prevention Level During Run", "%", 30, 150, 150, m="vf"),
    P("L3-11", "Overvoltage Suppression Function Selection", "none", 0, 1, 0, sel="no_yes"),
    P("L3-17", "Target DC Bus Voltage for Overvoltage Suppression", "Vbus", 150, 400, 370),
    # L4 Speed detection
    P("L4-01", "Speed Agreement Detection Level", "Hz", 0.0, 400.0, 0.0),
    P("L4-02", "Speed Agreement Detection Width", "Hz", 0.0, 20.0, 2.0),
    P("L4-03", "Speed Agreement Detection Level (+/-)", "Hz1", -400.0, 400.0, 0.0),
    P("L4-04", "Speed Agreement Detection Width (+/-)", "Hz", 0.0, 20.0, 2.0),
    P("L4-05", "Frequency Reference Loss Detection Selection", "none", 0, 1, 0, sel="ref_loss"),
    P("L4-06", "Frequency Reference at Reference Loss", "%1", 0.0, 100.0, 80.0),
    P("L4-07", "Speed Agreement Detection Selection", "none", 0, 1, 0, sel="time_select"),
    # L5 Fault restart
    P("L5-01", "Number of Auto Restart Attempts", "times", 0, 10, 0),
    P("L5-02", "Auto Restart Fault Output Operation Selection", "none", 0, 1, 0, sel="fault_out"),
    P("L5-04", "Fault Reset Interval Time", "s1", 0.5, 600.0, 10.0),
    P("L5-05", "Fault Reset Operation Selection", "none", 0, 1, 0, sel="restart_mode"),
    # L6 Torque detection
    P("L6-01", "Torque Detection Selection 1", "none", 0, 8, 0, sel="torque_detect"),
    P("L6-02", "Torque Detection Level 1", "%", 0, 300, 150),
    P("L6-03", "Torque Detection Time 1", "s1", 0.0, 10.0, 0.1),
    P("L6-04", "Torque Detection Selection 2", "none", 0, 8, 0, sel="torque_detect"),
    P("L6-05", "Torque Detection Level 2", "%", 0, 300, 150),
    P("L6-06", "Torque Detection Time 2", "s1", 0.0, 10.0, 0.1),
    P("L6-08", "Mechanical Weakening Detection Operation", "none", 0, 8, 0, sel="torque_detect"),
    # L7 Torque limits
    P("L7-01", "Forward Torque Limit", "%", 0, 300, 200, m="vec", run=1),
    P("L7-02", "Reverse Torque Limit", "%", 0, 300, 200, m="vec", run=1),
    P("L7-03", "Forward Regenerative Torque Limit", "%", 0, 300, 200, m="vec", run=1),
    P("L7-04", "Reverse Regenerative Torque Limit", "%", 0, 300, 200, m="vec", run=1),
    P("L7-06", "Torque Limit Integral Time Constant", "ms", 5, 10000, 200, m="olv"),
    P("L7-07", "Torque Limit Control Method Selection During Accel/Decel", "none", 0, 1, 0, sel="no_yes", m="olv"),
    # L8 Drive protection
    P("L8-01", "Internal Dynamic Braking Resistor Protection Selection", "none", 0, 1, 0, sel="brake_resistor"),
    P("L8-02", "Overheat Alarm Level", "degC", 50, 130, 95),
    P("L8-03", "Overheat Pre-Alarm Operation Selection", "none", 0, 4, 3, sel="overheat_action"),
    P("L8-05", "Input Phase Loss Protection Selection", "none", 0, 1, 1, sel="no_yes"),
    P("L8-07", "Output Phase Loss Protection Selection", "none", 0, 1, 1, sel="no_yes"),
    P("L8-09", "Output Ground Fault Detection Selection", "none", 0, 1, 1, sel="no_yes"),
    P("L8-10", "Heatsink Cooling Fan Operation Selection", "none", 0, 1, 0, sel="fan"),
    P("L8-11", "Heatsink Cooling Fan Off Delay Time", "s", 0, 300, 60),
    P("L8-12", "Ambient Temperature Setting", "degC", -10, 50, 40),
    P("L8-15", "oL2 Characteristics Selection at Low Speeds", "none", 0, 1, 1, sel="ol2_low"),
    P("L8-18", "Software Current Limit Selection", "none", 0, 1, 1, sel="no_yes", m="nopm"),
    P("L8-38", "Carrier Frequency Reduction", "none", 0, 1, 1, sel="no_yes"),
    P("L8-41", "High Current Alarm Selection", "none", 0, 1, 0, sel="no_yes"),
    # n1 Hunting prevention
    P("n1-01", "Hunting Prevention Selection", "none", 0, 1, 1, sel="no_yes", m="vf"),
    P("n1-02", "Hunting Prevention Gain Setting", "x2", 0.00, 2.50, 1.00, m="vf", run=1),
    P("n1-03", "Hunting Prevention Time Constant", "ms", 0, 500, 10, m="vf"),
    P("n1-05", "Hunting Prevention Gain while in Reverse", "x2", 0.00, 2.50, 0.00, m="vf"),
    # n2 Speed feedback detection
    P("n2-01", "Speed Feedback Detection Control Gain", "x2", 0.00, 10.00, 1.00, m="olv", run=1, only="TVH"),
    P("n2-02", "Speed Feedback Detection Time Constant 1", "ms", 0, 2000, 50, m="olv", only="TVH"),
    P("n2-03", "Speed Feedback Detection Time Constant 2", "ms", 0, 2000, 750, m="olv", only="TVH"),
    # n3 Overexcitation braking
    P("n3-13", "Overexcitation Deceleration Gain", "x2", 1.00, 1.40, 1.10, m="im"),
    P("n3-21", "High-Slip Suppression Current Level", "%", 0, 150, 100, m="im"),
    P("n3-23", "Overexcitation Operation Selection", "none", 0, 2, 0, sel="excitation", m="im"),
    # n8 PM motor control
    P("n8-45", "Speed Feedback Detection Control Gain (PM)", "x2", 0.00, 10.00, 0.80, m="pm", run=1),
    P("n8-47", "Pull-In Current Compensation Time Constant", "s1", 0.0, 100.0, 5.0, m="pm"),
    P("n8-48", "Pull-In Current", "%", 20, 200, 30, m="pm"),
    P("n8-49", "d-Axis Current for High Efficiency Control", "%1", -200.0, 0.0, 0.0, m="pm"),
    P("n8-51", "Acceleration/Deceleration Pull-In Current", "%", 0, 200, 50, m="pm"),
    P("n8-54", "Voltage Error Compensation Time Constant", "s2", 0.00, 10.00, 1.00, m="pm"),
    P("n8-55", "Load Inertia", "none", 0, 3, 0, m="pm"),
    P("n8-62", "Output Voltage Limit (PM)", "V1", 0.0, 255.0, 200.0, m="pm"),
    # n9 Factory adjustments (factory access level only)
    P("n9-01", "Current Detection Gain Adjustment", "x3", 0.900, 1.100, 1.000, acc="F"),
    P("n9-02", "Dead-Time Compensation", "none", 0, 255, 60, acc="F"),
    P("n9-03", "DC Bus Voltage Detection Gain", "x3", 0.900, 1.100, 1.000, acc="F"),
    P("n9-04", "Heatsink Temperature Offset", "degC", -20, 20, 0, acc="F"),
    # o1 Display settings
    P("o1-01", "Drive Mode Unit Monitor Selection", "none", 104, 699, 106, run=1, dt=2),
    P("o1-02", "User Monitor Selection After Power Up", "none", 1, 699, 1, sel="power_up_monitor", run=1),
    P("o1-03", "Frequency Display Unit Selection", "none", 0, 3, 0, sel="disp_unit"),
    P("o1-04", "V/f Pattern Display Unit", "none", 0, 1, 0, sel="vf_disp", m="vf"),
    P("o1-05", "LCD Contrast Control", "none", 0, 5, 3, run=1),
    P("o1-10", "User-Set Display Units Maximum Value", "none", 1, 60000, 6000, dt=2),
    P("o1-11", "User-Set Display Units Decimal Display", "none", 0, 3, 2),
    # o2 Keypad functions
    P("o2-01", "LO/RE Key Function Selection", "none", 0, 1, 1, sel="no_yes"),
    P("o2-02", "STOP Key Function Selection", "none", 0, 1, 1, sel="no_yes"),
    P("o2-03", "User Parameter Default Value", "none", 0, 2, 0, sel="user_defaults"),
    P("o2-04", "Drive Model Selection", "none", 0, 0xFF, None, sel="model", dt=1005, fid=7, acc="F"),
    P("o2-05", "Frequency Reference Setting Method Selection", "none", 0, 1, 0, sel="freq_set"),
    P("o2-06", "Operation Selection when Keypad is Disconnected", "none", 0, 1, 1, sel="keypad_loss"),
    P("o2-07", "Motor Direction at Power Up when Using Keypad", "none", 0, 1, 0, sel="direction"),
    P("o2-10", "Parameter Write Lock", "none", 0, 1, 0, sel="write_lock", run=1),
    P("o2-19", "Automatic Parameter Adjustment", "none", 0, 1, 1, sel="auto_adjust"),
    # o3 Copy function
    P("o3-01", "Copy Function Selection", "none", 0, 3, 0, sel="copy"),
    P("o3-02", "Copy Allowed Selection", "none", 0, 1, 1, sel="no_yes"),
    # o4 Maintenance
    P("o4-01", "Cumulative Operation Time Setting", "h10", 0, 9999, 0, dt=2),
    P("o4-02", "Cumulative Operation Time Selection", "none", 0, 1, 1, sel="time_select"),
    P("o4-03", "Cooling Fan Operation Time Setting", "h10", 0, 9999, 0, dt=2),
    P("o4-05", "Capacitor Maintenance Setting", "%", 0, 150, 0),
    P("o4-07", "Soft Charge Bypass Relay Maintenance Setting", "%", 0, 150, 0),
    P("o4-09", "IGBT Maintenance Setting", "%", 0, 150, 0),
    P("o4-11", "Fault Trace and History Initialization", "none", 0, 1, 0, sel="reset"),
    P("o4-12", "kWh Monitor Initialization", "none", 0, 1, 0, sel="reset"),
    P("o4-13", "Number of Run Commands Counter Initialization", "none", 0, 1, 0, sel="reset"),
    # T1 Induction motor auto-tuning
    P("T1-01", "Auto-Tuning Mode Selection", "none", 0, 3, 2, sel="tune_im", m="nopm"),
    P("T1-02", "Motor Rated Power (Tuning)", "kW", 0.00, 6.50, 0.40, m="nopm"),
    P("T1-03", "Motor Rated Voltage (Tuning)", "V1", 0.0, 255.0, 200.0, m="nopm"),
    P("T1-04", "Motor Rated Current (Tuning)", "A", 0.19, 3.80, 1.90, m="nopm"),
    P("T1-05", "Motor Base Frequency (Tuning)", "Hz", 0.0, 400.0, 50.0, m="nopm"),
    P("T1-06", "Number of Motor Poles (Tuning)", "none", 2, 48, 4, m="nopm"),
    P("T1-07", "Motor Base Speed (Tuning)", "rpm", 0, 24000, 1450, m="nopm"),
    P("T1-08", "Encoder Pulses per Revolution (Tuning)", "ppr", 1, 60000, 1024, m="clv", only="TVH"),
    P("T1-09", "Motor No-Load Current (Tuning)", "A", 0.00, 3.79, 1.20, m="imvec"),
    P("T1-10", "Motor Rated Slip (Tuning)", "Hz", 0.00, 20.00, 2.90, m="imvec"),
    P("T1-11", "Motor Iron Loss (Tuning)", "W", 0, 65535, 14, m="vf"),
    # T2 PM motor auto-tuning
    P("T2-01", "PM Motor Auto-Tuning Mode Selection", "none", 0, 3, 0, sel="tune_pm", m="pm"),
    P("T2-04", "PM Motor Rated Power (Tuning)", "kW", 0.00, 6.50, 0.40, m="pm"),
    P("T2-05", "PM Motor Rated Voltage (Tuning)", "V1", 0.0, 255.0, 200.0, m="pm"),
    P("T2-06", "PM Motor Rated Current (Tuning)", "A", 0.19, 3.80, 1.90, m="pm"),
    P("T2-08", "PM Motor Number of Poles (Tuning)", "none", 2, 48, 6, m="pm"),
    P("T2-09", "PM Motor Base Speed (Tuning)", "rpm", 0, 24000, 1500, m="pm"),
]

# Parameters that are not shown in the groups: read back by the program, never edited there.
HIDDEN = [
    P("RUNCMD", "Operation Command Register", "none", 0, 0xFFFF, 0, acc="1", dt=1005),
    P("FREQREF", "Frequency Reference Register", "Hz", 0.0, 400.0, 0.0, acc="1"),
]

"""Shared catalogue of the standard database: units, categories, sub-groups and the two series."""

# (UnitID, key, UnitName shown behind values, Unit (second text), UnitCoef, UnitDigit)
UNITS = [
    (0, "none", "", "", 1.0, 0),
    (1, "Hz2", "Hz", "Hz", 0.01, 2),
    (2, "Hz1", "Hz", "Hz", 0.1, 1),
    (3, "A2", "A", "A", 0.01, 2),
    (4, "A1", "A", "A", 0.1, 1),
    (5, "V1", "V", "V", 0.1, 1),
    (6, "V", "V", "V", 1.0, 0),
    (7, "%1", "%", "%", 0.1, 1),
    (8, "%", "%", "%", 1.0, 0),
    (9, "s1", "s", "s", 0.1, 1),
    (10, "s2", "s", "s", 0.01, 2),
    (11, "s", "s", "s", 1.0, 0),
    (12, "ms", "ms", "ms", 1.0, 0),
    (13, "kW2", "kW", "kW", 0.01, 2),
    (14, "kW1", "kW", "kW", 0.1, 1),
    (15, "rpm", "r/min", "min-1", 1.0, 0),
    (16, "ohm3", "\u03a9", "Ohm", 0.001, 3),
    (17, "mH2", "mH", "mH", 0.01, 2),
    (18, "mVrpm", "mV/(r/min)", "mV/rpm", 0.1, 1),
    (19, "degC", "\u00b0C", "degC", 1.0, 0),
    (20, "h", "h", "h", 1.0, 0),
    (21, "kHz1", "kHz", "kHz", 0.1, 1),
    (22, "ppr", "ppr", "pulses/rev", 1.0, 0),
    (23, "x2", "", "gain", 0.01, 2),
    (24, "x1", "", "gain", 0.1, 1),
    (25, "x3", "", "gain", 0.001, 3),
    (26, "kWh", "kWh", "kWh", 1.0, 0),
    (27, "MWh", "MWh", "MWh", 1.0, 0),
    (28, "%2", "%", "%", 0.01, 2),
    (29, "kgm2", "kgm\u00b2", "kgm2", 0.0001, 4),
    (30, "min", "min", "min", 1.0, 0),
    (31, "Hz0", "Hz", "Hz", 1.0, 0),
    (32, "ms1", "ms", "ms", 0.1, 1),
    (33, "times", "times", "times", 1.0, 0),
    (34, "kHz0", "kHz", "kHz", 1.0, 0),
    (35, "s3", "s", "s", 0.001, 3),
    (36, "W", "W", "W", 1.0, 0),
    (37, "min1", "min", "min", 0.1, 1),
    (38, "h10", "h", "10 h", 10.0, 0),
]
UNIT_BY_KEY = {u[1]: u for u in UNITS}

# Categories: (CategoryNameID, letter, default-language name, second-language name)
CATEGORIES = [
    (100, "A", "A Initialization", "A Initialisierung"),
    (200, "b", "b Application", "b Anwendung"),
    (300, "C", "C Tuning", "C Abstimmung"),
    (400, "d", "d References", "d Sollwerte"),
    (500, "E", "E Motor", "E Motor"),
    (600, "F", "F Feedback and Options", "F Rueckfuehrung und Optionen"),
    (700, "H", "H Terminals", "H Klemmen"),
    (800, "L", "L Protection", "L Schutzfunktionen"),
    (900, "n", "n Special Adjustments", "n Sonderabgleich"),
    (1000, "o", "o Operator", "o Bedienteil"),
    (1100, "T", "T Motor Tuning", "T Motoreinmessung"),
]
CATEGORY_BY_LETTER = {c[1]: c[0] for c in CATEGORIES}

# Sub-group names (letter-and-digit code -> name)
SUBGROUPS = {
    "A1": "Initialization", "A2": "User Parameters",
    "b1": "Operation Mode Selection", "b2": "DC Injection Braking", "b3": "Speed Search",
    "b4": "Timer Function", "b5": "PID Control", "b6": "Dwell Function", "b8": "Energy Saving",
    "C1": "Acceleration and Deceleration Times", "C2": "S-Curve Characteristics",
    "C3": "Slip Compensation", "C4": "Torque Compensation", "C5": "Automatic Speed Regulator",
    "C6": "Carrier Frequency",
    "d1": "Frequency References", "d2": "Reference Limits", "d3": "Jump Frequencies",
    "d4": "Reference Hold and Up/Down",
    "E1": "V/f Pattern", "E2": "Motor Data", "E3": "Motor 2 V/f Pattern", "E4": "Motor 2 Data",
    "E5": "PM Motor Data",
    "F1": "Encoder Feedback", "F6": "Network Communication Option",
    "H1": "Digital Inputs", "H2": "Digital Outputs", "H3": "Analog Inputs", "H4": "Analog Outputs",
    "H5": "Serial Communication", "H6": "Pulse Train Input and Output",
    "L1": "Motor Protection", "L2": "Momentary Power Loss", "L3": "Stall Prevention",
    "L4": "Speed Detection", "L5": "Fault Restart", "L6": "Torque Detection", "L7": "Torque Limits",
    "L8": "Drive Protection",
    "n1": "Hunting Prevention", "n2": "Speed Feedback Detection", "n3": "Overexcitation Braking",
    "n8": "PM Motor Control", "n9": "Factory Adjustments",
    "o1": "Display Settings", "o2": "Keypad Functions", "o3": "Copy Function", "o4": "Maintenance",
    "T1": "Induction Motor Auto-Tuning", "T2": "PM Motor Auto-Tuning",
}

# Control methods: key -> (DataValue, name). Series list their keys in ControlDisp order.
CONTROL_METHODS = {
    "vf": (0, "V/f Control"),
    "olv": (2, "Open Loop Vector"),
    "clv": (3, "Closed Loop Vector"),
    "pmolv": (5, "PM Open Loop Vector"),
    "pmclv": (7, "PM Closed Loop Vector"),
}

# Availability tags used by the parameter tables: which control methods have a parameter.
METHOD_TAGS = {
    "all": {"vf", "olv", "clv", "pmolv", "pmclv"},
    "vf": {"vf"},
    "im": {"vf", "olv", "clv"},
    "imvec": {"olv", "clv"},
    "vec": {"olv", "clv", "pmolv", "pmclv"},
    "olv": {"olv"},
    "clv": {"clv"},
    "enc": {"clv", "pmclv"},
    "pm": {"pmolv", "pmclv"},
    "pmclv": {"pmclv"},
    "nopm": {"vf", "olv", "clv"},
    "vfolv": {"vf", "olv"},
    "openloop": {"vf", "olv", "pmolv"},
    "novf": {"olv", "clv", "pmolv", "pmclv"},
    "clvpm": {"clv", "pmolv", "pmclv"},
}


class Series:
    def __init__(self, **kw):
        self.__dict__.update(kw)

    def unit(self, key):
        """Unit key of this series for a physical quantity (compact drives use finer steps)."""
        return self.unit_map.get(key, key)


TVC = Series(
    name="TVC", inverter_id=1, display="TVC Compact Series", disp_order=1, big=False,
    methods=["vf", "olv", "pmolv"], default_method="vf",
    versions=[(1010, 0), (1020, 1010), (1030, 1020)],
    init_modes=[(0, "Standard (50 Hz)", 0), (1, "Region B (60 Hz)", -1)],
    ident_address=0x00F0, ident_key=0x5443, version_address=0x00F2, serial_address=0x00F8,
    wizard=9, wizard_key=0x3C5A,
    noc=(0, 12, 40),
    quick_start="TVC_QuickStart.pdf",
    manual="https://docs.corvanel.example/drives/tvc/technical-manual.html",
    image="TVC.png",
    unit_map={"A": "A2", "kW": "kW2", "Hz": "Hz2", "Vbus": "V"},
    param_base=0x0100,
)

TVH = Series(
    name="TVH", inverter_id=2, display="TVH Power Series", disp_order=2, big=True,
    methods=["vf", "olv", "clv", "pmclv"], default_method="olv",
    versions=[(2100, 0), (2110, 2100), (2120, 2110)],
    init_modes=[(0, "Standard (50 Hz)", 0), (1, "Region B (60 Hz)", -1), (2, "Marine (60 Hz, IEC)", -1)],
    ident_address=0x0080, ident_key=0x5448, version_address=0x0082, serial_address=0x0088,
    wizard=9, wizard_key=0x4A6B,
    noc=(20, 0, 60),
    quick_start="TVH_QuickStart.pdf",
    manual="https://docs.corvanel.example/drives/tvh/technical-manual.html",
    image="TVH.png",
    unit_map={"A": "A1", "kW": "kW1", "Hz": "Hz2", "Vbus": "V"},
    param_base=0x0100,
)

SERIES = [TVC, TVH]

# Models: (kVAval, Capacity kW text, Voltage, FormName, motor rated current A at that voltage)
MODELS = {
    "TVC": [
        (0x21, "0.4", 200, "Frame A", 1.9),
        (0x22, "0.75", 200, "Frame A", 3.3),
        (0x23, "1.5", 200, "Frame B", 6.2),
        (0x24, "2.2", 200, "Frame B", 8.5),
        (0x25, "3.7", 200, "Frame C", 14.0),
        (0x42, "0.75", 400, "Frame A", 1.9),
        (0x43, "1.5", 400, "Frame B", 3.4),
        (0x44, "2.2", 400, "Frame B", 4.8),
        (0x45, "3.7", 400, "Frame C", 7.6),
        (0x46, "5.5", 400, "Frame D", 11.0),
        (0x47, "7.5", 400, "Frame D", 14.5),
    ],
    "TVH": [
        (0x4A, "11", 400, "Frame 4", 21.0),
        (0x4B, "15", 400, "Frame 4", 28.0),
        (0x4C, "18.5", 400, "Frame 5", 34.0),
        (0x4D, "22", 400, "Frame 5", 40.0),
        (0x4E, "30", 400, "Frame 6", 55.0),
        (0x4F, "37", 400, "Frame 6", 67.0),
        (0x50, "45", 400, "Frame 7", 81.0),
        (0x51, "55", 400, "Frame 7", 99.0),
        (0x52, "75", 400, "Frame 8", 134.0),
        (0x53, "90", 400, "Frame 8", 160.0),
        (0x54, "110", 400, "Frame 9", 195.0),
        (0x55, "132", 400, "Frame 9", 233.0),
        (0x56, "160", 400, "Frame 10", 280.0),
    ],
}

# Models that later versions add (FirmInvForm) and remove.
ADDED_MODELS = {
    "TVC": [(1020, (0x48, "11", 400, "Frame E", 21.0))],
    "TVH": [(2110, (0x57, "200", 400, "Frame 11", 350.0)), (2110, (0x58, "250", 400, "Frame 11", 430.0))],
}

"""Shared name tables: one identifier per distinct text, in order of first use."""


class NameTable:
    def __init__(self, table, id_column, first_id):
        self.table = table
        self.id_column = id_column
        self.next_id = first_id
        self.ids = {}
        self.rows = []

    def id(self, text, second=None):
        if text not in self.ids:
            self.ids[text] = self.next_id
            self.rows.append((self.next_id, text, second if second is not None else text))
            self.next_id += 1
        return self.ids[text]

    def reserve(self, text):
        """An identifier for a name that a later software version adds (not in the base table)."""
        new_id = self.next_id
        self.next_id += 1
        return new_id


class Names:
    def __init__(self):
        self.param = NameTable("StrParameter", "ParamNameID", 1)
        self.select = NameTable("StrParamSelect", "SelectNameID", 1)
        self.alarm = NameTable("StrAlarm", "AlarmNameID", 1)
        self.func = NameTable("StrFunc", "FuncNameID", 1)
        self.monitor = NameTable("StrMonitor", "MonNameID", 1)
        self.bit = NameTable("StrMonBit", "BitNameID", 1)
        self.terminal = NameTable("StrTerminal", "TerminalNameID", 1)
        self.visual = NameTable("StrVisualMonitor", "VisualMonStringID", 1)
        self.help = NameTable("StrHelp", "HelpID", 1000)

    def tables(self):
        return [self.param, self.select, self.alarm, self.func, self.monitor, self.bit,
                self.terminal, self.visual]

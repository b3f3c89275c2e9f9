"""SQL text for the standard drive database: literals and INSERT statements with column lists."""


def literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return repr(value)
    # Script lines end in CR LF; the SQL text keeps plain line ends and builds them with char().
    parts = str(value).split("\r\n")
    return " || char(13, 10) || ".join("'" + p.replace("'", "''") + "'" for p in parts)


def quote_ident(name):
    return '"' + name.replace('"', '""') + '"'


class SqlFile:
    """Collects the statements of one content file; rows of one table share a column list."""

    def __init__(self, header, series=()):
        self.lines = ["-- " + line if line else "--" for line in header.splitlines()]
        for name in series:
            self.lines.append("-- @series " + name)
        self.lines.append("")

    def comment(self, text):
        self.lines.append("")
        self.lines.append("-- " + text)

    def insert(self, table, columns, rows):
        cols = ", ".join(quote_ident(c) for c in columns)
        for row in rows:
            if isinstance(row, dict):
                values = [row.get(c) for c in columns]
            else:
                values = list(row)
            if len(values) != len(columns):
                raise ValueError(f"{table}: {len(values)} values for {len(columns)} columns")
            self.lines.append(
                f"INSERT INTO {quote_ident(table)} ({cols}) VALUES ({', '.join(literal(v) for v in values)});")

    def text(self):
        return "\n".join(self.lines) + "\n"

"""A reference run of the dependency script language, used to check the standard database's scripts.

It follows the language as the program interprets it: line-oriented, a title line that is never
executed, words separated by blanks or enclosed in parentheses, expressions evaluated strictly left
to right, and the result codes below. Only working values are touched; nothing is committed.
"""

IF_WITHOUT_THEN = 0x25000011
BAD_CONDITION = 0x25000012
CALL_UNKNOWN = 0x25000013
SET_FAILED = 0x25000014
ALLVAL_FAILED = 0x25000015
REF_FAILED = 0x25000016
REFDEP_FAILED = 0x25000017
ACCESS_UNKNOWN = 0x25000018
EXPR_NESTED = 0x25000021
EXPR_EMPTY = 0x25000022

ATTRS = ("VAL", "MIN", "MAX", "DEF", "UNITID", "DISP", "PREVAL", "SELECTID", "DISPTYPE")
RUN, SKIP_ELSE, SKIP_ENDIF = 0, 1, 2
DEPTH_LIMIT = 10


def i32(x):
    x &= 0xFFFFFFFF
    return x - 0x100000000 if x & 0x80000000 else x


def div(a, b):
    if b == 0:
        return 0
    q = abs(a) // abs(b)
    return i32(q if (a < 0) == (b < 0) else -q)


def rem(a, b):
    if b == 0:
        return 0
    return i32(a - div(a, b) * b)


def take_line(text):
    i = text.find("\r\n")
    if i < 0:
        return text, ""
    return text[:i], text[i + 2:].strip()


def take_word(text):
    text = text.strip()
    if text.startswith("("):
        depth = 0
        for i, ch in enumerate(text):
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
                if depth == 0:
                    return text[1:i].strip(), text[i + 1:].strip()
        return "", ""
    i = text.find(" ")
    if i < 0:
        return text, ""
    return text[:i], text[i + 1:].strip()


def parse_number(word):
    try:
        if word.startswith("0X"):
            return i32(int(word[2:], 16))
        if word.startswith("X") or word.startswith("$"):
            return i32(int(word[1:], 16))
        return i32(int(word, 10))
    except ValueError:
        return 0


class Text:
    def __init__(self, text):
        self.text = text


class Interpreter:
    """params: list of dicts with ParameterID, Constant, DependScript, ControlDisp and the attributes;
    cpv(id, set_value, group) returns rows of (ParameterID, MinVal, MaxVal, DefVal) with None for absent."""

    def __init__(self, params, cpv):
        self.params = params
        self.cpv = cpv
        self.registers = {}
        self.depth = -1
        self.used = set()

    def find(self, const):
        c = const.upper()
        for p in self.params:
            if p["Constant"].upper() == c:
                return p
        return None

    def by_id(self, pid):
        for p in self.params:
            if p["ParameterID"] == pid:
                return p
        return None

    def execute(self, p):
        self.depth = -1
        script = (p.get("DependScript") or "").strip()
        if not script:
            return 0
        return self.statements(Text(take_line(script.upper())[1]), RUN)

    def dependent(self, p):
        script = (p.get("DependScript") or "").strip()
        if not script:
            return True
        if self.depth < -1 or self.depth > DEPTH_LIMIT:
            return False
        self.depth += 1
        if self.statements(Text(take_line(script.upper())[1]), RUN) == 0:
            self.depth -= 1
            return True
        return False

    def statements(self, t, mode):
        result = 0
        while t.text:
            line, t.text = take_line(t.text)
            word, rest = take_word(line)
            if word == "ENDCAL":
                self.used.add(word)
                t.text = ""
                return result
            if word == "ENDIF":
                return result
            if word == "ELSE":
                self.used.add(word)
                mode = RUN if mode == SKIP_ELSE else SKIP_ENDIF
                nxt, _ = take_word(rest)
                if nxt == "IF" and mode == RUN:
                    t.text = rest + "\r\n" + t.text
                    return result
                if mode == SKIP_ENDIF and nxt == "IF":
                    t.text = rest + "\r\n" + t.text
                    i = t.text.find("THEN")
                    t.text = t.text[i + 4:] if i >= 0 else ""
                continue
            if mode != RUN:
                if word == "IF":
                    self.statements(t, SKIP_ENDIF)
                continue
            code, stop = self.command(word, rest, t)
            if code:
                result = code
                if stop:
                    return code
        return result

    def command(self, word, rest, t):
        """Returns (code, stop)."""
        if word == "IF":
            self.used.add(word)
            t.text = rest + "\r\n " + t.text
            i = t.text.find("THEN")
            if i < 0:
                return IF_WITHOUT_THEN, True
            condition = t.text[:i].replace("\r", "").replace("\n", "")
            t.text = t.text[i + 4:]
            value, err = self.evaluate(condition)
            if err or value not in (0, 1):
                return BAD_CONDITION, True
            code = self.statements(t, RUN if value == 1 else SKIP_ELSE)
            return (code, True) if code else (0, False)
        if word == "CALL":
            self.used.add(word)
            target, _ = take_word(rest)
            p = self.find(target)
            if p is None:
                return CALL_UNKNOWN, True
            script = (p.get("DependScript") or "").strip()
            self.statements(Text(take_line(script.upper())[1]), RUN)
            return 0, False
        if word in ("SET", "DSET", "SETDEP"):
            self.used.add(word)
            target, rest = take_word(rest)
            _, expr = take_word(rest)
            value, _ = self.evaluate(expr)
            const, _, attr = target.partition(".")
            p = self.find(const)
            if p is None or attr not in ATTRS:
                return SET_FAILED, False
            failed = False
            if word == "SETDEP" and attr == "VAL" and value != p["VAL"]:
                failed = not self.dependent(p)
            p[attr] = value
            return (SET_FAILED, False) if failed else (0, False)
        if word == "REG":
            self.used.add(word)
            name, _ = take_word(rest)
            if name not in self.registers:
                if len(self.registers) < 40:
                    self.registers[name] = 0
            return 0, False
        if word in ("REGSET", "DREGSET"):
            self.used.add(word)
            name, rest = take_word(rest)
            _, expr = take_word(rest)
            value, _ = self.evaluate(expr)
            if name not in self.registers:
                return SET_FAILED, False
            self.registers[name] = value
            return 0, False
        if word == "ALLVAL":
            self.used.add(word)
            inner, _ = take_word(rest)
            const, inner = take_word(inner)
            op, expr = take_word(inner)
            value, err = self.evaluate(expr)
            if err or op not in ("*", "/"):
                return ALLVAL_FAILED, False
            p = self.find(const)
            if p is not None:
                for a in ("VAL", "MIN", "MAX", "DEF"):
                    if op == "*":
                        p[a] = i32(p[a] * value)
                    elif value != 0:
                        p[a] = div(p[a], value)
            return 0, False
        if word == "ACCESS":
            self.used.add(word)
            inner, _ = take_word(rest)
            const, text = take_word(inner)
            p = self.find(const)
            if p is None:
                return ACCESS_UNKNOWN, False
            p["ControlDisp"] = text
            return 0, False
        if word == "ALLDISP":
            self.used.add(word)
            kind, _ = take_word(rest)
            value = {"REF": 2, "NONDISP": 0}.get(kind, 1)
            for p in self.params:
                if p["ParameterID"] < 100000:
                    p["DISP"] = value
            return 0, False
        if word in ("REF", "REFINIT", "REFDEP", "DREF"):
            self.used.add(word)
            inner, _ = take_word(rest)
            a, inner = take_word(inner)
            b, inner = take_word(inner)
            const, _ = take_word(inner)
            p = self.find(const) if const else None
            if not a or not b or p is None:
                return REF_FAILED, True
            ident, _ = self.evaluate(a)
            group, _ = self.evaluate(b)
            for pid, lo, hi, de in self.cpv(ident, p["VAL"], group):
                target = self.by_id(pid)
                if target is None:
                    continue
                if de is not None:
                    if word == "REFDEP" and de != target["VAL"] and not self.dependent(target):
                        return REFDEP_FAILED, True
                    if word != "REFINIT":
                        target["VAL"] = de
                    target["DEF"] = de
                if lo is not None:
                    target["MIN"] = lo
                if hi is not None:
                    target["MAX"] = hi
            return 0, False
        return 0, False

    def evaluate(self, text):
        acc, op, err = 1, "*", 0
        text = text.strip()
        while text:
            nested = text.startswith("(")
            word, text = take_word(text)
            if nested:
                value, e = self.evaluate(word)
                if e:
                    return acc, EXPR_NESTED
            elif not word:
                return acc, EXPR_EMPTY
            elif word == "VAL":
                self.used.add("VAL")
                target, text = take_word(text)
                const, _, attr = target.partition(".")
                p = self.find(const)
                value = p[attr] if p is not None and attr in ATTRS else 0
            elif word == "REGVAL":
                self.used.add("REGVAL")
                name, text = take_word(text)
                value = self.registers.get(name, 0)
            elif word in ("TRUE", "FALSE"):
                self.used.add(word)
                value = 1 if word == "TRUE" else 0
            else:
                if word[:2] == "0X" or word[:1] in ("X", "$"):
                    self.used.add("HEX")
                value = parse_number(word)
            acc = apply(op, acc, value)
            self.used.add("OP" + op)
            op, text = take_word(text) if text else ("", "")
        return acc, err


def apply(op, a, b):
    if op == "*":
        return i32(a * b)
    if op == "/":
        return div(a, b)
    if op == "+":
        return i32(a + b)
    if op == "-":
        return i32(a - b)
    if op == "%":
        return rem(a, b)
    if op == "&":
        return i32(a & b)
    if op == "|":
        return i32(a | b)
    if op == "OR":
        return 1 if a or b else 0
    if op == "AND":
        return 1 if a and b else 0
    compare = {"==": a == b, "!=": a != b, "<=": a <= b, ">=": a >= b, "<": a < b, ">": a > b}
    if op in compare:
        return 1 if compare[op] else 0
    return a

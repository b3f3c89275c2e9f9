#!/usr/bin/env python3
"""Writes the dependency scripts found in drive-database SQL files, one seed file per script.

usage: script_seeds.py OUTPUT_FOLDER FILE.sql...

Scripts are stored in the SQL either as replace('line|line|...', '|', char(13, 10)) or as quoted
lines joined by || char(13, 10) ||; each becomes its lines joined by a line feed (the fuzz target
reads a line feed as a line end).
"""
import hashlib
import os
import re
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__)
into = sys.argv[1]
literal = r"'(?:[^']|'')*'"
newline = r"\s*\|\|\s*char\(13,\s*10\)\s*\|\|\s*"
joined = re.compile(literal + "(?:" + newline + literal + ")+")
replaced = re.compile(r"replace\((" + literal + r"),\s*'\|',\s*char\(13,\s*10\)\)")
unquote = lambda s: s[1:-1].replace("''", "'")
kept = set()
for path in sys.argv[2:]:
    text = open(path, encoding="utf-8", errors="replace").read()
    scripts = [unquote(m.group(1)).replace("|", "\n") for m in replaced.finditer(text)]
    scripts += ["\n".join(unquote(p) for p in re.findall(literal, m.group(0))) for m in joined.finditer(text)]
    for script in scripts:
        data = script.encode("utf-8")
        name = hashlib.sha1(data).hexdigest()[:16]
        if name not in kept:
            kept.add(name)
            with open(os.path.join(into, name), "wb") as f:
                f.write(data)
print(f"{len(kept)} dependency scripts", file=sys.stderr)

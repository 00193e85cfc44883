#!/usr/bin/env python3
"""Makes one C++ file of an Arduino sketch's .ino files, as the Arduino IDE does.

    quorvane_sketch.py OUTPUT.cpp MAIN.ino [OTHER.ino ...]

Arduino.h is included first; the main .ino follows, then the others in alphabetical order of
their names, each after a #line directive, so that the compiler's messages and __LINE__ point
into the .ino files. A prototype is added for each function defined at file scope that the
sketch names before its definition (a call, or its address given to attachInterrupt) and that
has no declaration of its own before it; the prototypes go just before the file-scope item
(function, variable, class) that first names the function, outside any #if block, each inside
the #if conditions of the definition it declares. A definition whose prototype carries its
default arguments has them blanked out (the same columns, spaces), since C++ allows them once.
Comments, strings and character literals are never taken for code.
"""

import os
import re
import sys

KEYWORDS = {
    "if", "while", "for", "switch", "return", "sizeof", "decltype", "alignas", "alignof",
    "__attribute__", "catch", "operator", "static_assert", "new", "delete", "throw", "typeid",
    "noexcept", "defined", "do", "else", "case", "default", "goto", "asm", "__asm__", "void",
    "int", "char", "bool", "float", "double", "long", "short", "unsigned", "signed", "auto",
    "const", "volatile", "struct", "class", "union", "enum", "typename", "template", "static",
}
PUNCTUATORS = ["<<=", ">>=", "...", "->*", "::", "->", "==", "!=", "<=", ">=", "&&", "||", "++",
               "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", "##", ".*"]
RAW_PREFIX = re.compile(r'(?:u8|u|U|L)?R"([^ ()\\\t\v\f\n]{0,16})\(')
STRING_PREFIX = re.compile(r'(?:u8|u|U|L)?["\']')
IDENT = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*")
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.']|)*")


class Token:
    __slots__ = ("text", "kind", "start", "end", "line", "cond")

    def __init__(self, text, kind, start, end, line, cond):
        self.text, self.kind, self.start, self.end = text, kind, start, end
        self.line, self.cond = line, cond


def directive_condition(directive, rest):
    rest = rest.strip()
    if directive == "ifdef":
        return "defined(%s)" % rest.split()[0] if rest else "0"
    if directive == "ifndef":
        return "!defined(%s)" % rest.split()[0] if rest else "1"
    return "(%s)" % rest if rest else "0"


def strip_comments(text):
    """A preprocessor line's text without its comments (and line continuations)."""
    out, i = [], 0
    text = text.replace("\\\n", " ")
    while i < len(text):
        if text.startswith("//", i):
            break
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = len(text) if end < 0 else end + 2
            out.append(" ")
            continue
        if text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < len(text) and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


def tokenize(text):
    """The tokens of text, each with the #if condition it sits under (a tuple of strings)."""
    tokens = []
    frames = []  # per open #if: [conditions of the branches before, the current one or None]
    cond = ()
    i, line, n = 0, 1, len(text)
    at_line_start = True

    def current():
        parts = []
        for before, now in frames:
            parts.extend("!" + b for b in before)
            if now is not None:
                parts.append(now)
        return tuple(parts)

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\\" and i + 1 < n and text[i + 1] == "\n":
            i += 2
            line += 1
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                # A line comment continued by a backslash goes on.
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    line += 1
                    i += 1
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c == "#" and at_line_start:
            # A directive: to the end of the line, continuations and comments included.
            j = i
            while j < n and text[j] != "\n":
                if text.startswith("/*", j):
                    end = text.find("*/", j + 2)
                    j = n if end < 0 else end + 2
                    continue
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    j += 2
                    continue
                if text.startswith("//", j):
                    while j < n and text[j] != "\n":
                        j += 1
                    break
                j += 1
            body = strip_comments(text[i + 1:j]).strip()
            line += text.count("\n", i, j)
            m = re.match(r"(\w+)\s*(.*)", body, re.S)
            if m:
                directive, rest = m.group(1), m.group(2)
                if directive in ("if", "ifdef", "ifndef"):
                    frames.append([[], directive_condition(directive, rest)])
                elif directive == "elif" and frames:
                    frame = frames[-1]
                    if frame[1] is not None:
                        frame[0].append(frame[1])
                    frame[1] = directive_condition("if", rest)
                elif directive == "else" and frames:
                    frame = frames[-1]
                    if frame[1] is not None:
                        frame[0].append(frame[1])
                    frame[1] = None
                elif directive == "endif" and frames:
                    frames.pop()
                cond = current()
            i = j
            continue
        at_line_start = False
        start, start_line = i, line
        m = RAW_PREFIX.match(text, i)
        if m:
            close = ")" + m.group(1) + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end + len(close)
            line += text.count("\n", i, end)
            tokens.append(Token(text[i:end], "string", start, end, start_line, cond))
            i = end
            continue
        m = STRING_PREFIX.match(text, i)
        if m:
            quote = text[m.end() - 1]
            j = m.end()
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            tokens.append(Token(text[i:end], "string", start, end, start_line, cond))
            i = end
            continue
        m = IDENT.match(text, i)
        if m:
            tokens.append(Token(m.group(0), "ident", start, m.end(), start_line, cond))
            i = m.end()
            continue
        m = NUMBER.match(text, i)
        if m:
            tokens.append(Token(m.group(0), "number", start, m.end(), start_line, cond))
            i = m.end()
            continue
        for p in PUNCTUATORS:
            if text.startswith(p, i):
                break
        else:
            p = c
        tokens.append(Token(p, "punct", start, i + len(p), start_line, cond))
        i += len(p)
    return tokens


def matching(tokens, i, opening, closing):
    """The index of the token that closes the bracket at i."""
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j].text == opening:
            depth += 1
        elif tokens[j].text == closing:
            depth -= 1
            if depth == 0:
                return j
    return len(tokens) - 1


class Item:
    """A file-scope item: the tokens from its first to its last, and what it is."""

    def __init__(self, first):
        self.first, self.last = first, first
        self.kind = "other"  # "definition", "declaration"
        self.name = None  # the function's name token index
        self.open, self.close = None, None  # its parameter list's parentheses
        self.body = None  # the definition's "{"


def signature(tokens, first, stop):
    """(name index, "(" index, ")" index) of a function declarator in tokens[first:stop], or
    None: the first "(" at depth 0, after an unqualified name that is not a keyword, with a
    return type before it and no "=" before it."""
    depth = 0
    start = first
    if tokens[first].text == "template" and first + 1 < stop and tokens[first + 1].text == "<":
        # Past the template's parameters, whose defaults are no initializer.
        angle, start = 0, first + 1
        while start < stop:
            t = tokens[start].text
            angle += {"<": 1, ">": -1, ">>": -2}.get(t, 0)
            start += 1
            if angle <= 0:
                break
    k = start
    while k < stop:
        t = tokens[k].text
        if t in ("__attribute__", "__declspec", "alignas") and k + 1 < stop and \
                tokens[k + 1].text == "(":
            k = matching(tokens, k + 1, "(", ")") + 1  # an attribute's parentheses: no declarator
            continue
        if t == "=" and depth == 0:
            return None
        if t in ("[", "{"):
            depth += 1
        elif t in ("]", "}"):
            depth -= 1
        elif t == "(" and depth == 0:
            name = k - 1
            if name <= first - 1 or name == first or tokens[name].kind != "ident":
                return None
            if tokens[name].text in KEYWORDS or tokens[name - 1].text in ("::", ".", "->", "~"):
                return None
            if tokens[name - 1].text == "operator":
                return None
            close = matching(tokens, k, "(", ")")
            if close >= stop:
                return None
            for t2 in tokens[close + 1:stop]:
                if t2.text == "=":
                    return None
            return name, k, close
        k += 1
    return None


def items_of(tokens):
    """The file-scope items, and for each token the item it belongs to."""
    items, owner = [], [0] * len(tokens)
    i = 0
    while i < len(tokens):
        item = Item(i)
        j = i
        while j < len(tokens):
            t = tokens[j].text
            if t == ";":
                break
            if t == "{":
                if item.kind == "other":
                    found = signature(tokens, i, j)
                    if found:
                        item.kind = "definition"
                        item.name, item.open, item.close = found
                        item.body = j
                end = matching(tokens, j, "{", "}")
                if item.kind == "definition":
                    j = end
                    break
                j = end + 1
                continue
            if t == "(":
                j = matching(tokens, j, "(", ")") + 1
                continue
            j += 1
        if j < len(tokens) and tokens[j].text == ";" and item.kind == "other":
            found = signature(tokens, i, j)
            if found:
                item.kind = "declaration"
                item.name, item.open, item.close = found
        item.last = min(j, len(tokens) - 1)
        for k in range(i, item.last + 1):
            owner[k] = len(items)
        items.append(item)
        i = item.last + 1
    return items, owner


TEMPLATE_NESTING = {"<": 1, ">": -1, ">>": -2, "(": 1, ")": -1}
PARAMETER_NESTING = {"(": 1, "[": 1, "{": 1, ")": -1, "]": -1, "}": -1}


def value_spans(tokens, k, end, nesting):
    """The (start, end) offsets of each "= value" at the outer level of tokens k … end - 1, each
    value running to the next "," at its level or to where that level closes; nesting maps the
    tokens that open and close levels to how far they move it."""
    spans, depth = [], 0
    while k < end:
        if tokens[k].text == "=" and depth == 0:
            j, d = k + 1, 0
            while j < end:
                d += nesting.get(tokens[j].text, 0)
                if d < 0 or (tokens[j].text == "," and d == 0):
                    break
                j += 1
            spans.append((tokens[k].start, tokens[j - 1].end))
            k = j
            continue
        depth += nesting.get(tokens[k].text, 0)
        if depth < 0:
            break
        k += 1
    return spans


def default_spans(tokens, item):
    """The (start, end) offsets of each "= value" in the definition's parameter list, and of each
    default of its template parameters."""
    spans = []
    if tokens[item.first].text == "template" and tokens[item.first + 1].text == "<":
        spans += value_spans(tokens, item.first + 2, item.name, TEMPLATE_NESTING)
    return spans + value_spans(tokens, item.open + 1, item.close, PARAMETER_NESTING)


def prototypes(text):
    """[(insert offset, [(definition item, prototype text)]), …] and the spans to blank."""
    tokens = tokenize(text)
    items, owner = items_of(tokens)
    names = {}  # name -> indices of the tokens that name it outside its own declarators
    declarator = set()
    for item in items:
        if item.kind in ("definition", "declaration"):
            declarator.add(item.name)
    for k, t in enumerate(tokens):
        if t.kind != "ident" or k in declarator:
            continue
        if k > 0 and tokens[k - 1].text in (".", "->", "::"):
            continue
        names.setdefault(t.text, []).append(k)
    inserts, blanks = {}, []
    for index, item in enumerate(items):
        if item.kind != "definition":
            continue
        name = tokens[item.name].text
        if name in ("setup", "loop"):
            continue  # Arduino.h declares them
        # A declaration of the sketch's own before it: nothing to add.
        declared = any(other.kind == "declaration" and tokens[other.name].text == name
                       for other in items[:index])
        if declared:
            continue
        uses = [k for k in names.get(name, []) if k < item.first]
        if not uses:
            continue
        first_use_item = owner[uses[0]]
        spans = default_spans(tokens, item)
        words = [t.text for t in tokens[item.first:item.body]]
        text_proto = " ".join(words) + ";"
        # The prototype keeps the defaults; the definition loses them.
        blanks.extend(spans)
        at = items[first_use_item].first
        inserts.setdefault(at, []).append((item, tokens[item.name].cond, text_proto,
                                           tokens[item.first].line))
    return tokens, inserts, blanks


def blank(text, spans):
    chars = list(text)
    for start, end in spans:
        for k in range(start, end):
            if chars[k] != "\n":
                chars[k] = " "
    return "".join(chars)


def line_start(text, offset):
    return text.rfind("\n", 0, offset) + 1


def quoted(path):
    return '"' + path.replace("\\", "\\\\").replace('"', '\\"') + '"'


def if_block_starts(text):
    """For each line (from 1) the offset of the outermost open #if's line, or None."""
    starts, depth, outer, offset, lines = {}, 0, None, 0, text.split("\n")
    number = 0
    continued = False
    for raw in lines:
        number += 1
        stripped = raw.strip()
        starts[number] = outer if depth else None
        if not continued:
            m = re.match(r"#\s*(\w+)", stripped)
            if m:
                d = m.group(1)
                if d in ("if", "ifdef", "ifndef"):
                    if depth == 0:
                        outer = offset
                    depth += 1
                elif d == "endif" and depth:
                    depth -= 1
        continued = raw.endswith("\\")
        offset += len(raw) + 1
    return starts


def join(main, others):
    """The sketch's files as one text: Arduino.h, then each file after its #line."""
    files = [main] + sorted(others, key=lambda p: os.path.basename(p).lower())
    text, where = "", {}  # where: a line of text (from 1) -> (path, its line there)
    line = 1
    for path in files:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            body = f.read()
        if not body.endswith("\n"):
            body += "\n"
        path = os.path.abspath(path)
        text += "#line 1 %s\n" % quoted(path)
        line += 1
        for k in range(body.count("\n")):
            where[line + k] = (path, k + 1)
        line += body.count("\n")
        text += body
    return "#include <Arduino.h>\n" + with_prototypes(text, where, 2)


def with_prototypes(text, where, first_line):
    """The joined text (its first line being first_line of the output) with the prototypes."""
    tokens, inserts, blanks = prototypes(text)
    text = blank(text, blanks)
    open_if = if_block_starts(text)
    # Where each group goes: the start of its item's line, or before the outermost #if open there.
    placed = {}
    for at, group in inserts.items():
        token = tokens[at]
        offset = token.start
        line = token.line
        if open_if.get(line) is not None:
            offset = open_if[line]
            line = text.count("\n", 0, offset) + 1
            column = 0
        else:
            column = token.start - line_start(text, token.start)
        placed.setdefault((offset, line, column), []).extend(group)
    pieces, done = [], 0
    for (offset, line, column) in sorted(placed):
        pieces.append(text[done:offset])
        if column:
            pieces.append("\n")
        for item, cond, proto, def_line in placed[(offset, line, column)]:
            path, at = where[def_line]
            if cond:
                pieces.append("#if %s\n" % " && ".join(cond))
            pieces.append("#line %d %s\n%s\n" % (at, quoted(path), proto))
            if cond:
                pieces.append("#endif\n")
        path, at = where[line]
        pieces.append("#line %d %s\n" % (at, quoted(path)))
        pieces.append(" " * column)
        done = offset
    pieces.append(text[done:])
    return "".join(pieces)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: quorvane_sketch.py OUTPUT.cpp MAIN.ino [OTHER.ino ...]\n")
        return 2
    output, main_ino, others = argv[1], argv[2], argv[3:]
    try:
        result = join(main_ino, others)
    except OSError as error:
        sys.stderr.write("quorvane_sketch.py: %s\n" % error)
        return 1
    # Written whole, then renamed: a failed step leaves no half file behind.
    part = output + ".part"
    with open(part, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(result)
    os.replace(part, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

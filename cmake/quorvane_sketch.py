#!/usr/bin/env python3
"""Makes one C++ file of an Arduino sketch's .ino files, as the Arduino IDE does.

    quorvane_sketch.py OUTPUT.cpp MAIN.ino [OTHER.ino ...]

Arduino.h is included first; the main .ino follows, then the others in alphabetical order of
their names, each after a #line directive, so that the compiler's messages and __LINE__ point
into the .ino files. Each file is read as the compiler reads it: a UTF-8 byte-order mark
dropped, and a last line continued by a backslash continued into an empty line of its own.

A prototype is added for each function defined at file scope that the sketch names before its
definition (a call, its address given to attachInterrupt, ::name, or a name in a #define's
value, which counts where the #define is) and that has no declaration of its own before it
with the same parameter types. The prototypes go just before the file-scope item (function,
variable, class) that first names the function, outside any #if block, each inside the #if
conditions of the definition it declares, read as the preprocessor reads them there: the
sketch's own #define and #undef lines between the prototype and the definition are written
into the prototype's #if. A definition whose prototype carries its default arguments has them
blanked out (the same columns, spaces), since C++ allows them once. Functions inside a
namespace or an extern "C" block are not at file scope. Comments, strings and character
literals are never taken for code.

A sketch it cannot read (a comment or raw string never closed, a file it cannot open) gets one
line on standard error, FILE:LINE: message, and status 1.
"""

import bisect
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
PUNCTUATOR = re.compile("|".join(re.escape(p) for p in PUNCTUATORS))  # the longest first
BLANKS = re.compile(r"[ \t\r\f\v]+")
RAW_PREFIX = re.compile(r'(?:u8|u|U|L)?R"([^ ()\\\t\v\f\n]{0,16})\(')
STRING_PREFIX = re.compile(r'(?:u8|u|U|L)?["\']')
IDENT = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*")
STRING_OR_CHAR = re.compile(r'"(?:[^"\\]|\\.)*"?|\'(?:[^\'\\]|\\.)*\'?')
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.']|)*")


class Token:
    __slots__ = ("text", "kind", "start", "end", "line", "cond", "outer")

    def __init__(self, text, kind, start, end, line, cond, outer):
        self.text, self.kind, self.start, self.end = text, kind, start, end
        self.line, self.cond, self.outer = line, cond, outer


class SketchError(Exception):
    """A sketch the generator cannot read: the line (of the joined text) and what is wrong."""

    def __init__(self, line, message):
        Exception.__init__(self, message)
        self.line, self.message = line, message


class Macro:
    """A #define or #undef of the sketch's: where it is, the name, the value (None for #undef),
    whether it takes arguments, and the #if conditions it sits under."""
    __slots__ = ("offset", "name", "value", "function_like", "cond")

    def __init__(self, offset, name, value, function_like, cond):
        self.offset, self.name, self.value = offset, name, value
        self.function_like, self.cond = function_like, cond


def directive_condition(directive, rest):
    rest = rest.strip()
    if directive == "ifdef":
        return "defined(%s)" % rest.split()[0] if rest else "0"
    if directive == "ifndef":
        return "!defined(%s)" % rest.split()[0] if rest else "1"
    return "(%s)" % rest if rest else "0"


# A line continuation: a backslash, then (as GCC and Clang read it) spaces, then the line's end.
SPLICE = re.compile(r"\\[ \t\f\v]*\n")


def strip_comments(text):
    """A preprocessor line's text without its comments (and line continuations)."""
    out, i = [], 0
    text = SPLICE.sub(" ", text)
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
    """The tokens of text, each with the #if conditions it sits under (a tuple of (condition,
    offset of its directive)) and the offset of the outermost #if open there (or None); and the
    sketch's #define and #undef lines (Macro)."""
    tokens, macros = [], []
    frames = []  # per open #if: [its offset, the conditions of the branches before, the current]
    cond, outer = (), None
    i, line, n = 0, 1, len(text)
    at_line_start = True

    def current():
        parts = []
        for _, before, now in frames:
            parts.extend(("!" + b, at) for b, at in before)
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
            i = BLANKS.match(text, i).end()
            continue
        if c == "\\":
            m = SPLICE.match(text, i)
            if m:
                i = m.end()
                line += 1
                continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                # A line comment continued by a backslash goes on.
                m = SPLICE.match(text, i) if text[i] == "\\" else None
                if m:
                    line += 1
                    i = m.end()
                    continue
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise SketchError(line, "a comment (/*) that is never closed")
            end += 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c == "#" and at_line_start:
            # A directive: to the end of the line, continuations and comments included.
            j = i
            while j < n and text[j] != "\n":
                if text.startswith("/*", j):
                    end = text.find("*/", j + 2)
                    if end < 0:
                        raise SketchError(line + text.count("\n", i, j),
                                          "a comment (/*) that is never closed")
                    j = end + 2
                    continue
                m = SPLICE.match(text, j) if text[j] == "\\" else None
                if m:
                    j = m.end()
                    continue
                if text.startswith("//", j):
                    while j < n and text[j] != "\n":
                        m = SPLICE.match(text, j) if text[j] == "\\" else None
                        j = m.end() if m else j + 1
                    break
                j += 1
            body = strip_comments(text[i + 1:j]).strip()
            line += text.count("\n", i, j)
            m = re.match(r"(\w+)\s*(.*)", body, re.S)
            if m:
                directive, rest = m.group(1), m.group(2)
                if directive in ("if", "ifdef", "ifndef"):
                    if not frames:
                        outer = i
                    frames.append([i, [], (directive_condition(directive, rest), i)])
                elif directive == "elif" and frames:
                    frame = frames[-1]
                    if frame[2] is not None:
                        frame[1].append(frame[2])
                    frame[2] = (directive_condition("if", rest), i)
                elif directive == "else" and frames:
                    frame = frames[-1]
                    if frame[2] is not None:
                        frame[1].append(frame[2])
                    frame[2] = None
                elif directive == "endif" and frames:
                    frames.pop()
                    if not frames:
                        outer = None
                elif directive in ("define", "undef"):
                    d = re.match(r"([A-Za-z_$][A-Za-z0-9_$]*)(\()?\s*(.*)", rest, re.S)
                    if d:
                        value = d.group(3).strip() if directive == "define" else None
                        macros.append(Macro(i, d.group(1), value, bool(d.group(2)), cond))
                cond = current()
            i = j
            continue
        at_line_start = False
        start, start_line = i, line
        m = RAW_PREFIX.match(text, i)
        if m:
            close = ")" + m.group(1) + '"'
            end = text.find(close, m.end())
            if end < 0:
                raise SketchError(line, "a raw string (R\"%s(...)%s\") that is never closed"
                                  % (m.group(1), m.group(1)))
            end += len(close)
            line += text.count("\n", i, end)
            tokens.append(Token(text[i:end], "string", start, end, start_line, cond, outer))
            i = end
            continue
        m = STRING_PREFIX.match(text, i)
        if m:
            # To its closing quote, continued by a backslash at a line's end; or, never closed,
            # to the line's end (the compiler's error, not ours).
            quote = text[m.end() - 1]
            j = m.end()
            while j < n and text[j] != quote and text[j] != "\n":
                if text[j] == "\\":
                    splice = SPLICE.match(text, j)
                    j = splice.end() if splice else j + 2
                else:
                    j += 1
            end = j + 1 if j < n and text[j] == quote else min(j, n)
            line += text.count("\n", i, end)
            tokens.append(Token(text[i:end], "string", start, end, start_line, cond, outer))
            i = end
            continue
        m = IDENT.match(text, i)
        if m:
            tokens.append(Token(m.group(0), "ident", start, m.end(), start_line, cond, outer))
            i = m.end()
            continue
        m = NUMBER.match(text, i)
        if m:
            tokens.append(Token(m.group(0), "number", start, m.end(), start_line, cond, outer))
            i = m.end()
            continue
        m = PUNCTUATOR.match(text, i)
        p = m.group(0) if m else c
        tokens.append(Token(p, "punct", start, i + len(p), start_line, cond, outer))
        i += len(p)
    return tokens, macros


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


OPENING, CLOSING = ("(", "[", "{"), (")", "]", "}")


def split_list(tokens, k, end, closer):
    """The entries of a list of parameters from token k: a function's (closer ")") or a
    template's (closer ">"), to the bracket that closes it or to end. Each entry is
    (first index, index past it, offset past its last character, index of its "=" or None).
    A "<" after a name opens template arguments, whose commas and ">" are theirs, unless it
    turns out a comparison: never closed, or with a "=" inside (a parameter's default, which
    template arguments cannot hold); then the list is read again with that "<" a comparison.
    A ">" inside parentheses is a comparison; a ">>" may close two lists, or a template's
    argument list and the template's own (its first ">" the entry's)."""
    comparisons = set()  # the "<" found to be comparisons
    while True:
        entries, stack, first, eq, j = [], [], k, None, k
        stop, stop_offset, wrong = end, None, None
        while j < end and wrong is None:
            tok = tokens[j]
            t = tok.text
            if t in OPENING:
                stack.append((t, j))
            elif t in CLOSING:
                if stack and all(s[0] == "<" for s in stack):
                    wrong = [at for _, at in stack]  # unclosed where the list ends: comparisons
                    break
                while stack and stack[-1][0] == "<":
                    stack.pop()  # unclosed inside brackets, whose commas are not the list's
                if not stack:
                    stop, stop_offset = j, tok.start
                    break
                stack.pop()
            elif t == "<" and j > k and tokens[j - 1].kind == "ident" and j not in comparisons:
                stack.append(("<", j))
            elif t in (">", ">>"):
                for half in range(len(t)):
                    if stack and stack[-1][0] == "<":
                        stack.pop()
                    elif not stack and closer == ">":
                        stop, stop_offset = j, tok.start + half
                        break
                if stop_offset is not None:
                    break
            elif t == "," and not stack:
                entries.append((first, j, tokens[j - 1].end if j > first else tok.start, eq))
                first, eq = j + 1, None
            elif t == "=":
                if not stack and eq is None:
                    eq = j
                elif stack and stack[-1][0] == "<":
                    wrong = [stack[-1][1]]
            j += 1
        if wrong is None and stop_offset is None:
            wrong = [at for t, at in stack if t == "<"] or None
        if wrong is None:
            break
        comparisons.update(wrong)
    if stop_offset is not None and stop_offset > tokens[stop].start:
        last_end = stop_offset  # the first ">" of a ">>" is the entry's
        past = stop + 1
    else:
        last_end = tokens[stop - 1].end if stop > first else None
        past = stop
    if last_end is not None and first < past:
        entries.append((first, past, last_end, eq))
    return entries, stop


def template_end(tokens, first, stop):
    """The index past the parameters of the "template <" at first."""
    _, close = split_list(tokens, first + 2, stop, ">")
    return close + 1


def declarator(tokens, k, stop):
    """(name index, "(" index, ")" index) of a function in the declarator whose first "(" is at
    k, or None. A "(" followed by "*" or "&" opens a group holding the name and parameters of a
    function that returns a pointer to a function or an array: void (*pick(int n))()."""
    while tokens[k - 1].kind != "ident" or tokens[k - 1].text in KEYWORDS:
        if k + 1 >= stop or tokens[k + 1].text not in ("*", "&", "&&"):
            return None
        # Into the group: past the "*", "&" and their const and volatile.
        k += 1
        while k < stop and tokens[k].text in ("*", "&", "&&", "const", "volatile"):
            k += 1
        if k + 1 >= stop:
            return None
        if tokens[k].text == "(":
            continue
        if tokens[k].kind != "ident" or tokens[k + 1].text != "(":
            return None  # a pointer's name (a variable), or not a declarator
        k += 1
    name = k - 1
    if tokens[name].text in KEYWORDS or tokens[name - 1].text in ("::", ".", "->", "~"):
        return None
    if tokens[name - 1].text == "operator":
        return None
    close = matching(tokens, k, "(", ")")
    if close >= stop:
        return None
    return name, k, close


def signature(tokens, first, stop):
    """(name index, "(" index, ")" index) of a function declarator in tokens[first:stop], or
    None: the first "(" at depth 0, after an unqualified name that is not a keyword, with a
    return type before it and no "=" before it."""
    depth = 0
    start = first
    if tokens[first].text == "template" and first + 1 < stop and tokens[first + 1].text == "<":
        # Past the template's parameters, whose defaults are no initializer.
        start = template_end(tokens, first, stop)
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
            if k <= start:
                return None
            found = declarator(tokens, k, stop)
            if not found or found[0] == start:
                return None  # not a function, or no return type: a macro's use, FOO(x) { }
            for t2 in tokens[found[2] + 1:stop]:
                if t2.text == "=":
                    return None
            return found
        k += 1
    return None


def function_body(tokens, first, brace):
    """Whether the "{" at brace, in the item from first, opens a function's body: it follows a
    parameter list's ")" (and the qualifiers after it), or a constructor's initializers."""
    k = brace - 1
    while k > first and tokens[k].text in ("const", "volatile", "noexcept", "override", "final",
                                           "&", "&&"):
        k -= 1
    return k > first and tokens[k].text == ")"


def opens_block(tokens, first, brace):
    """Whether the "{" at brace, in the item from first, opens a namespace's or an extern
    "C" linkage block (extern "C" { ... }), which ends the item."""
    k = first
    if tokens[k].text == "inline":
        k += 1
    if tokens[k].text == "namespace":
        return True
    return tokens[k].text == "extern" and k + 2 == brace and tokens[k + 1].kind == "string"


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
                    if opens_block(tokens, i, j):
                        # Its functions are not at file scope: it is one item, to its "}".
                        j = matching(tokens, j, "{", "}")
                        break
                    found = signature(tokens, i, j)
                    if found:
                        item.kind = "definition"
                        item.name, item.open, item.close = found
                        item.body = j
                    elif function_body(tokens, i, j):
                        # A body with no prototype of ours (a member's, C::add() { }, or one
                        # a macro names, MAKE(x) { }): the item still ends at its "}".
                        j = matching(tokens, j, "{", "}")
                        break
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


def parameter_lists(tokens, item):
    """The entries (split_list's) of the function's template parameters, if any, and of its
    parameters."""
    template = []
    if tokens[item.first].text == "template" and tokens[item.first + 1].text == "<":
        template, _ = split_list(tokens, item.first + 2, item.name, ">")
    parameters, _ = split_list(tokens, item.open + 1, item.close + 1, ")")
    return template, parameters


def default_spans(tokens, item):
    """The (start, end) offsets of each "= value" in the definition's parameter list, and of each
    default of its template parameters."""
    template, parameters = parameter_lists(tokens, item)
    return [(tokens[eq].start, end) for _, _, end, eq in template + parameters if eq is not None]


# The tokens after which a name is a declarator's (the parameter's own name), not a type's.
TYPE_ENDS = {"*", "&", "&&", ">", ">>", "int", "char", "bool", "float", "double", "long",
             "short", "unsigned", "signed", "auto", "void"}
NOT_TYPE_ENDS = {"const", "volatile", "struct", "class", "union", "enum", "typename", "::"}


def overload_key(tokens, item):
    """What tells the function apart from its overloads: its name, and its template parameters'
    and parameters' types as written, without the parameters' names and defaults. Two
    declarations of one function may still differ here (a type written two ways); then the
    sketch gets a prototype more, which declares the function again and is harmless."""
    template, parameters = parameter_lists(tokens, item)
    key = [tokens[item.name].text]
    for entries in (template, parameters):
        for first, past, _, eq in entries:
            words = [t.text for t in tokens[first:eq if eq is not None else past]]
            kept = []
            for k, word in enumerate(words):
                after = words[k + 1] if k + 1 < len(words) else None
                if IDENT.fullmatch(word) and word not in KEYWORDS and k > 0 and \
                        after in (None, "[", ")") and words[k - 1] not in NOT_TYPE_ENDS and \
                        (words[k - 1] in TYPE_ENDS or IDENT.fullmatch(words[k - 1])):
                    continue  # the parameter's name
                kept.append(word)
            key.append(" ".join(kept))
        key.append("|")
    return tuple(key)


def one_line(token):
    """The token's text on one line, as a prototype's: a string without its line continuations,
    a raw string over several lines (whose continuations are its characters) as the plain
    string of the same characters."""
    text = token.text
    if token.kind != "string" or "\n" not in text:
        return text
    m = RAW_PREFIX.match(text)
    if not m:
        return SPLICE.sub("", text)
    body = text[m.end():len(text) - len(m.group(1)) - 2]
    body = body.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return text[:text.index('R"')] + '"' + body + '"'



def prototypes(text):
    """The tokens, the sketch's macros, {insert before token index: [(definition item, its
    conditions, prototype text, its first line)]} and the spans to blank."""
    tokens, macros = tokenize(text)
    items, owner = items_of(tokens)
    names = {}  # name -> indices of the tokens that name it outside its own declarators
    declarator = set()
    declared = set()  # overload_key of the sketch's own declarations, as they are reached
    for item in items:
        if item.kind in ("definition", "declaration"):
            declarator.add(item.name)
    for k, t in enumerate(tokens):
        if t.kind != "ident" or k in declarator:
            continue
        if k > 0 and tokens[k - 1].text in (".", "->"):
            continue
        if k > 1 and tokens[k - 1].text == "::" and (tokens[k - 2].kind == "ident" or
                                                      tokens[k - 2].text in (">", ">>")):
            continue  # a member's or a namespace's (::name alone is the file scope's)
        names.setdefault(t.text, []).append(k)
    # A name in a macro's value is used where the macro is: the prototype goes before the first
    # item after the #define, which any use of the macro is in or after.
    starts = [tokens[item.first].start for item in items]
    in_macros = {}
    for macro in macros:
        if macro.value:
            after = bisect.bisect_left(starts, macro.offset)
            for word in set(IDENT.findall(STRING_OR_CHAR.sub(" ", macro.value))):
                in_macros.setdefault(word, []).append((macro.offset, after))
    inserts, blanks = {}, []
    for item in items:
        if item.kind == "declaration":
            declared.add(overload_key(tokens, item))
        if item.kind != "definition":
            continue
        name = tokens[item.name].text
        if name in ("setup", "loop"):
            continue  # Arduino.h declares them
        # A declaration of the sketch's own before it, of this overload: nothing to add.
        if overload_key(tokens, item) in declared:
            continue
        uses = [owner[k] for k in names.get(name, []) if k < item.first]
        uses += [after for offset, after in in_macros.get(name, [])
                 if offset < tokens[item.first].start]
        if not uses:
            continue
        first_use_item = min(uses)
        spans = default_spans(tokens, item)
        words = [one_line(t) for t in tokens[item.first:item.body]]
        text_proto = " ".join(words) + ";"
        # The prototype keeps the defaults; the definition loses them.
        blanks.extend(spans)
        at = items[first_use_item].first
        inserts.setdefault(at, []).append((item, tokens[item.name].cond, text_proto,
                                           tokens[item.first].line))
    return tokens, macros, inserts, blanks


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


CONDITION_WORD = re.compile(r"defined\s*\(\s*([A-Za-z_$][A-Za-z0-9_$]*)\s*\)"
                            r"|defined\s+([A-Za-z_$][A-Za-z0-9_$]*)|([A-Za-z_$][A-Za-z0-9_$]*)")


LONGEST_CONDITION = 4000  # characters: past this a rewritten #if is given up
DEEPEST_EXPANSION = 64  # macros and conditions read inside each other: past this, given up


def expanded(condition, offset, place, macros, painted=frozenset(), depth=0):
    """The #if condition read at offset, written to read the same at place (before it): each
    macro the sketch #defines or #undefs between the two is replaced by what it is at offset
    (its value, itself read at offset; 0 where it is undefined there, or where it names itself),
    under the #if conditions of the lines that change it. The other names are left to the
    preprocessor, which reads them at place as at offset. macros: {name: its #defines and
    #undefs}. None where that cannot be written: a changed macro with arguments called, or a
    condition that grows too long or too deep."""
    if depth > DEEPEST_EXPANSION:
        return None
    out, done = [], 0
    for m in CONDITION_WORD.finditer(condition):
        name = m.group(1) or m.group(2) or m.group(3)
        is_defined = m.group(3) is None
        changes = [c for c in macros.get(name, ()) if place <= c.offset < offset]
        if not changes and not (name in painted and not is_defined):
            continue
        if name in painted and not is_defined:
            state = "0"  # a macro's own name in its value is not expanded again
        else:
            state = is_defined and ("defined(%s)" % name) or name  # as at place
            for change in changes:
                if is_defined:
                    now = "0" if change.value is None else "1"
                elif change.value is None:
                    now = "0"
                elif change.function_like:
                    return None
                else:
                    now = expanded(change.value, offset, place, macros, painted | {name},
                                   depth + 1)
                    if now is None:
                        return None
                    now = now or "0"
                if change.cond:
                    under = conditions_before(change.cond, place, macros, depth + 1)
                    if under is None:
                        return None
                    state = "((%s) ? (%s) : (%s))" % (under, now, state)
                else:
                    state = "(%s)" % now
                if len(state) > LONGEST_CONDITION:
                    return None
        out.append(condition[done:m.start()])
        out.append(state)
        done = m.end()
    out.append(condition[done:])
    result = "".join(out)
    return result if len(result) <= LONGEST_CONDITION else None


def conditions_before(cond, place, macros, depth=0):
    """A definition's #if conditions (cond: (condition, offset of its directive), ...) as one
    test that reads at place as they read where they are; None where that cannot be written."""
    parts = []
    for condition, offset in cond:
        part = expanded(condition, offset, place, macros, frozenset(), depth)
        if part is None:
            return None
        parts.append(part)
    return " && ".join(parts)


def read(path):
    """The text of an .ino file, as the compiler reads it: without a UTF-8 byte-order mark; ended
    by a line end, and by a line more where its last line is continued by a backslash."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        body = f.read()
    if body.startswith("\ufeff"):
        body = body[1:]
    if not body.endswith("\n"):
        body += "\n"
    if re.search(r"\\[ \t\f\v]*\n\Z", body):
        body += "\n"
    return body


def join(main, others):
    """The sketch's files as one text: Arduino.h, then each file after its #line."""
    files = [main] + sorted(others, key=lambda p: os.path.basename(p).lower())
    text, where = "", {}  # where: a line of text (from 1) -> (path, its line there)
    line = 1
    for path in files:
        body = read(path)
        path = os.path.abspath(path)
        text += "#line 1 %s\n" % quoted(path)
        line += 1
        for k in range(body.count("\n")):
            where[line + k] = (path, k + 1)
        line += body.count("\n")
        text += body
    try:
        return "#include <Arduino.h>\n" + with_prototypes(text, where, 2)
    except SketchError as error:
        path, at = where.get(error.line, (os.path.abspath(main), 1))
        raise SketchError(at, "%s:%d: %s" % (path, at, error.message))


def with_prototypes(text, where, first_line):
    """The joined text (its first line being first_line of the output) with the prototypes."""
    tokens, macros, inserts, blanks = prototypes(text)
    text = blank(text, blanks)
    by_name = {}
    for macro in macros:
        by_name.setdefault(macro.name, []).append(macro)
    # Where each group goes: the start of its item's line, or before the outermost #if open there.
    placed = {}
    for at, group in inserts.items():
        token = tokens[at]
        offset = token.start if token.outer is None else token.outer
        line = token.line if token.outer is None else text.count("\n", 0, offset) + 1
        column = offset - line_start(text, offset)
        if not text[offset - column:offset].strip():
            offset, column = offset - column, 0  # only spaces before it: the line's start
        placed.setdefault((offset, line, column), []).extend(group)
    pieces, done = [], 0
    for (offset, line, column) in sorted(placed):
        pieces.append(text[done:offset])
        if column:
            pieces.append("\n")
        for item, cond, proto, def_line in placed[(offset, line, column)]:
            path, at = where[def_line]
            test = conditions_before(cond, offset, by_name)
            if test is None:
                # A macro with arguments redefined on the way (or a condition too long to
                # write): the conditions as they read here.
                test = " && ".join(condition for condition, _ in cond)
            if test:
                pieces.append("#if %s\n" % test)
            pieces.append("#line %d %s\n%s\n" % (at, quoted(path), proto))
            if test:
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
        sys.stderr.write("%s:1: %s\n" % (error.filename or main_ino, error.strerror or error))
        return 1
    except SketchError as error:
        sys.stderr.write("%s\n" % error.message)
        return 1
    except Exception as error:  # noqa: BLE001 - a fault of ours: one line, never a traceback
        what = " ".join(("%s: %s" % (type(error).__name__, error)).split())
        sys.stderr.write("%s:1: quorvane_sketch.py could not make this sketch into C++ (%s); a"
                         " prototype of your own before the first use works around it\n"
                         % (os.path.abspath(main_ino), what))
        return 1
    # Written whole, then renamed: a failed step leaves no half file behind.
    part = output + ".part"
    try:
        with open(part, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(result)
        os.replace(part, output)
    except OSError as error:
        sys.stderr.write("%s:1: %s\n" % (error.filename or output, error.strerror or error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

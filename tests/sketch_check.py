"""What the sketch tests (test_sketch_prototypes.py, fuzz_sketch.py) check of the C++ file
cmake/quorvane_sketch.py makes: that it compiles against our core, and that its #line
directives point each line into its .ino file."""
import os
import re
import subprocess

LINE = re.compile(r'#line (\d+) "((?:[^"\\]|\\.)*)"$')


def compile_cpp(cxx, source, path, include_dirs=()):
    """The compiler's result on the file: -fsyntax-only, warnings on, against the core, with the
    core's compile definitions (ARDUINO and the rest, comma-separated in
    QUORVANE_SKETCH_DEFINITIONS), as quorvane_add_sketch compiles a sketch."""
    dirs = [os.path.join(source, "src", "arduino"), os.path.join(source, "src")] + list(include_dirs)
    definitions = [d for d in os.environ.get("QUORVANE_SKETCH_DEFINITIONS", "").split(",") if d]
    return subprocess.run([cxx, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra"] +
                          ["-D" + d for d in definitions] + ["-I" + d for d in dirs] + [path],
                          capture_output=True, text=True)


def fits(made, original):
    """Whether an output line is its .ino line, some characters blanked (a default value moved to
    the prototype) or the line cut where a prototype was put before its rest (the part before
    the cut, or spaces then the rest)."""
    if len(made) > len(original):
        return False
    return all(a == b or a == " " for a, b in zip(made, original))


def line_problems(made, sources):
    """What is wrong with the #line directives of made, the C++ file of the .ino files in sources
    ({absolute path: its text as the generator reads it}): each line after a #line must be the
    line it names, a prototype of a definition that starts on that line, or a prototype's #if or
    #endif; and every line of every .ino file must be there."""
    problems, seen = [], set()
    lines = {path: text.split("\n") for path, text in sources.items()}
    where, after_line = None, False
    for number, text in enumerate(made.split("\n")[1:], start=2):
        m = LINE.match(text)
        if m:
            path = m.group(2).replace('\\"', '"').replace("\\\\", "\\")
            if path not in lines:
                problems.append("output line %d: #line names %s, not a file of the sketch"
                                % (number, path))
                where = None
            else:
                where = (path, int(m.group(1)))
            after_line = True
            continue
        if where is None:
            problems.append("output line %d comes before any #line" % number)
            continue
        path, at = where
        original = lines[path][at - 1] if 1 <= at <= len(lines[path]) else None
        if original is not None and fits(text, original):
            seen.add(where)
        elif text.startswith("#if ") or text == "#endif":
            pass  # a prototype's conditions
        elif after_line and text.endswith(";") and original is not None and \
                text.split(" ")[0] in original:
            pass  # a prototype, pointing at its definition's first line
        else:
            problems.append("output line %d %r is not line %d of %s (%r)"
                            % (number, text, at, os.path.basename(path), original))
        where = (path, at + 1)
        after_line = False
    for path, text_lines in lines.items():
        for at in range(1, len(text_lines)):  # the last entry is what follows the last "\n"
            if (path, at) not in seen:
                problems.append("line %d of %s is missing" % (at, os.path.basename(path)))
    return problems

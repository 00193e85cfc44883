#!/usr/bin/env python3
"""The core's names, one probe each (tests/arduino_probes/NAME.c or NAME.cpp, its first line
"// NAME: what it checks"): every probe compiles warning-free (-Wall -Wextra -Wpedantic -Werror)
with the given C or C++ compiler against the core's headers and the core's compile definitions;
with --removal, every probe fails to compile once its name is taken away after the headers (a
macro #undef'd, any other name defined to something undeclared), so that a probe always
depends on its name; and the names are exactly those of the table in docs/arduino.md.

Usage: arduino_probes.py CC CXX SOURCE_DIR DEFINITIONS(comma-separated) [--removal]
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

cc, cxx, source, definitions = sys.argv[1:5]
removal = "--removal" in sys.argv[5:]
probes_dir = os.path.join(source, "tests", "arduino_probes")
core = os.path.join(source, "src", "arduino")
flags = ["-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-I" + core]
flags += ["-D" + d for d in definitions.split(",") if d]


def compile_probe(path, text=None):
    c = path.endswith(".c")
    command = [cc if c else cxx, "-std=c11" if c else "-std=c++17"] + flags
    if text is None:
        command.append(path)
        return subprocess.run(command, capture_output=True, text=True)
    # A changed copy in a folder of its own, never in the sources (other tests copy them): a
    # probe includes only the core's headers, found through -I wherever it is.
    with tempfile.TemporaryDirectory() as folder:
        changed = os.path.join(folder, os.path.basename(path))
        with open(changed, "w") as f:
            f.write(text)
        return subprocess.run(command + [changed], capture_output=True, text=True)


def name_of(path):
    with open(path) as f:
        first = f.readline()
    m = re.match(r"// (\S+): ", first)
    return m.group(1) if m else None


def removed(text, token):
    """The probe with token taken away just after its last #include (or its first line)."""
    lines = text.split("\n")
    at = max([i for i, l in enumerate(lines) if l.startswith("#include")], default=0) + 1
    undef = lines[:at] + ["#undef " + token] + lines[at:]
    define = lines[:at] + ["#undef " + token, "#define " + token + " quorvane_probe_removed"] + lines[at:]
    return "\n".join(undef), "\n".join(define)


def check(path):
    problems = []
    name = name_of(path)
    base = os.path.basename(path)
    if name is None or os.path.splitext(base)[0] != name:
        return name, ["%s: the first line must be '// %s: …'" % (base, os.path.splitext(base)[0])]
    r = compile_probe(path)
    if r.returncode != 0:
        problems.append("%s does not compile:\n%s" % (base, r.stderr[-2000:]))
    elif removal:
        token = re.split(r"\.|::", name)[-1]
        with open(path) as f:
            text = f.read()
        if all(compile_probe(path, t).returncode == 0 for t in removed(text, token)):
            problems.append("%s still compiles without %s" % (base, token))
    return name, problems


paths = sorted(os.path.join(probes_dir, p) for p in os.listdir(probes_dir)
               if p.endswith((".c", ".cpp")))
failures = []
names = set()
with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
    for name, problems in pool.map(check, paths):
        names.add(name)
        failures += problems

with open(os.path.join(source, "docs", "arduino.md")) as f:
    docs = f.read()
section = (docs.split("## The core's names", 1) + [""])[1].split("\n## ", 1)[0]
table = set(re.findall(r"^\| `([^`]+)` \|", section, re.M))
for n in sorted(table - names):
    failures.append("docs/arduino.md names %s, which has no probe" % n)
for n in sorted(names - table):
    failures.append("the probe of %s is not in docs/arduino.md's table" % n)

for f in failures:
    print("FAIL:", f)
print("%d probes%s with %s and %s: %s" % (len(paths), " (and their removals)" if removal else "",
                                          os.path.basename(cc), os.path.basename(cxx),
                                          "FAIL" if failures else "PASS"))
sys.exit(1 if failures else 0)

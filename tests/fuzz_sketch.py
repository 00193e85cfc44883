#!/usr/bin/env python3
"""The sketch generator (cmake/quorvane_sketch.py) fed mutated sketches: a seeded mutator over
the committed seeds (tests/fuzz_corpus_sketch/NAME/, each a sketch made of our examples, its
main file NAME.ino), the same inputs on every run.

    fuzz_sketch.py CXX SOURCE_DIR FOUND_DIR [--runs N] [--compiles N] [--seed N] [--jobs N]

Each seed holds its prototypes, written by hand, between the lines "// prototypes:" and
"// end of prototypes". An input is a seed with one to four mutations: edits of the sketch's
structure that keep valid C++ valid (functions moved, wrapped in #if, made static or put in a
tab of their own; comments, line continuations, a byte-order mark, CRLF lines, a last line
continued into the end of the file, items the generator must leave alone), or of its bytes
(characters and keywords inserted, lines dropped, doubled, swapped, files spliced together).
The generator gets the input without its prototypes (or, one time in four, with them, as a sketch
that declares its own functions). For every input:

- it ends within TIMEOUT seconds, with the C++ text or a SketchError (which the command line
  prints as one line, FILE:LINE: message), never another exception;
- the text's #line directives point each line into its .ino file (sketch_check.line_problems).

And for the first COMPILES inputs made by structure edits alone: where the output does not
compile (CXX -fsyntax-only against the core and the examples' libraries), the input with its
prototypes written by hand, joined as the IDE joins the files, must not compile either.

An input that breaks a rule is written to FOUND_DIR/NAME-RUN/ with what broke; the status is 1.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import sys
import tempfile
import traceback

TIMEOUT = 10  # seconds a run may take; one takes a few milliseconds
BLOCK = re.compile(r"^// prototypes:\r?\n(?:.*\n)*?// end of prototypes\r?\n", re.M)

# Items the generator must keep as they are: no prototype for what is not at file scope or is
# never called, nothing taken for code in comments and dead blocks.
ITEMS = [
    "namespace fz { int fz_one() { return 1; } }\n",
    "namespace fz::inner {\nint fz_two() { return 2; }\n}\n",
    'extern "C" { int fz_c() { return 0; } }\n',
    "struct FzPoint {\n  int x;\n  int get() const { return x; }\n};\n",
    "template <typename T = int> T fz_zero() { return T(); }\n",
    "template <int N = (3 > 2)> int fz_n() { return N; }\n",
    "void (*fz_pick(int n))() { (void)n; return nullptr; }\n",
    "/* void fz_ghost() { } */\n",
    "#if 0\nvoid fz_gone(NoSuchType x) {}\n#endif\n",
    "static inline int fz_sq(int x) noexcept { return x * x; }\n",
    'const char *fz_text = "void fz_str() {";\n',
    'const char *fz_raw = R"x(void fz_raw() { )x";\n',
    "#define FZ_MACRO(x) void fz_macro_##x() {}\n",
]
# Pieces the byte edits insert: the generator's own keywords and brackets.
PIECES = ["#if 1\n", "#if 0\n", "#else\n", "#endif\n", "#ifdef X\n", "#define X 1\n",
          "#undef X\n", "/*", "*/", "//", 'R"x(', ')x"', '"', "'", "{", "}", "(", ")", "<", ">",
          ">>", "[", "]", ";", ",", "=", "\\", "\\\n", "\n", "\r", "\t", "\ufeff", "template",
          "template <", "typename T", "namespace", "extern \"C\"", "operator", "::", "->", "*",
          "&", "static", "inline", "struct", "class", "enum", "void", "int", "setup", "loop",
          "attachInterrupt(0, f, 0);", "__attribute__((unused))", "noexcept", "decltype(x)",
          "...", "#", "##", "0x1p3", "1'000", "u8\"", "L'", "\xff", "\x00"]


class Timeout(Exception):
    pass


def on_alarm(signum, frame):
    raise Timeout()


def load_corpus(folder):
    """[(name, {file name: text})] of the seeds, in name order."""
    seeds = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isdir(path):
            continue
        files = {}
        for file in sorted(os.listdir(path)):
            if file.endswith(".ino"):
                with open(os.path.join(path, file), encoding="utf-8", errors="surrogateescape",
                          newline="") as f:
                    files[file] = f.read()
        if name + ".ino" not in files:
            sys.exit("fuzz_sketch.py: %s has no %s.ino" % (path, name))
        seeds.append((name, files))
    return seeds


def function_blocks(text):
    """(start, end) offsets of the file-scope functions written as our examples write them: a
    line at the margin with a "(" and no ";", to the next line that is "}" alone; outside any
    #if block, with no directive inside. (A function moved into a block the preprocessor drops
    would still compile with -fsyntax-only where it is declared by hand, and not link.)"""
    blocks = []
    for m in re.finditer(r"^[A-Za-z_][^\n;#]*\([^\n;]*\n(?:.*\n)*?\}\r?\n", text, re.M):
        if m.group(0).startswith(("if", "for", "while", "return")):
            continue
        if re.search(r"^\s*#", m.group(0), re.M):
            continue
        depth = 0
        for d in re.finditer(r"^\s*#\s*(if|ifdef|ifndef|endif)\b", text[:m.start()], re.M):
            depth += 1 if d.group(1) != "endif" else -1
        if depth == 0:
            blocks.append((m.start(), m.end()))
    return blocks


def line_starts(text):
    return [0] + [m.end() for m in re.finditer("\n", text)]


def spaces(text):
    return [m.start() for m in re.finditer(" ", text)]


# Structure edits: each takes (random, files, main) and changes files in place, or returns False
# where it found nothing to change.
def move_function(rng, files, main):
    name = rng.choice(sorted(files))
    blocks = function_blocks(files[name])
    if not blocks:
        return False
    start, end = rng.choice(blocks)
    text = files[name]
    block = text[start:end]
    files[name] = text[:start] + text[end:]
    target = rng.choice(sorted(files))
    others = function_blocks(files[target])
    if others and rng.random() < 0.5:
        at = rng.choice(others)[0]  # before another function
    else:
        at = len(files[target])  # to the end
    files[target] = files[target][:at] + block + files[target][at:]
    return True


def wrap_function(rng, files, main):
    name = rng.choice(sorted(files))
    blocks = function_blocks(files[name])
    if not blocks:
        return False
    start, end = rng.choice(blocks)
    text = files[name]
    n = rng.randrange(1000)
    before, after = rng.choice([
        ("#if 1\n", "#endif\n"),
        ("#ifdef ARDUINO\n", "#endif\n"),
        ("#ifndef FZ_NOT_DEFINED\n", "#else\nvoid fz_never(NoSuchType t);\n#endif\n"),
        ("#if defined(FZ_NOT_DEFINED)\nvoid fz_never(NoSuchType t) {}\n#elif ARDUINO\n",
         "#endif\n"),
        # A condition the sketch defines only here, after its first use.
        ("#define FZ_FEATURE_%d 1\n#if FZ_FEATURE_%d\n" % (n, n), "#endif\n"),
        ("#undef FZ_OFF_%d\n#ifndef FZ_OFF_%d\n" % (n, n), "#endif\n"),
    ])
    files[name] = text[:start] + before + text[start:end] + after + text[end:]
    return True


def static_function(rng, files, main):
    name = rng.choice(sorted(files))
    blocks = [b for b in function_blocks(files[name])
              if not files[name].startswith(("void setup", "void loop", "static", "template"),
                                            b[0])]
    if not blocks:
        return False
    start, _ = rng.choice(blocks)
    files[name] = files[name][:start] + rng.choice(["static ", "inline ", "static inline "]) + \
        files[name][start:]
    return True


def split_tab(rng, files, main):
    name = rng.choice(sorted(files))
    blocks = function_blocks(files[name])
    if not blocks:
        return False
    _, end = rng.choice(blocks)
    k = 1
    while "%s_tail%d.ino" % (name[:-4], k) in files:
        k += 1
    files["%s_tail%d.ino" % (name[:-4], k)] = files[name][end:]
    files[name] = files[name][:end]
    return True


def insert_item(rng, files, main):
    name = rng.choice(sorted(files))
    text = files[name]
    places = [b[0] for b in function_blocks(text)] + [len(text)]
    at = rng.choice(places)
    files[name] = text[:at] + rng.choice(ITEMS) + text[at:]
    return True


def insert_comment(rng, files, main):
    name = rng.choice(sorted(files))
    where = spaces(files[name])
    if not where:
        return False
    at = rng.choice(where)
    piece = rng.choice([" /* fz */ ", " /* fz\n */ ", " \\\n", "\\\n", " \\  \n"])
    files[name] = files[name][:at] + piece + files[name][at:]
    return True


def file_form(rng, files, main):
    name = rng.choice(sorted(files))
    text = files[name]
    form = rng.randrange(4)
    if form == 0 and not text.startswith("\ufeff"):
        files[name] = "\ufeff" + text
    elif form == 1:
        files[name] = text.replace("\r\n", "\n").replace("\n", "\r\n")
    elif form == 2:
        files[name] = text.rstrip("\n")  # no line end at the end
    else:
        files[name] = text.rstrip("\n") + rng.choice(["\\", "\\\n", " \\", "\\ "])
    return True


STRUCTURE = [move_function, wrap_function, static_function, split_tab, insert_item,
             insert_comment, file_form]


# Byte edits: anything.
def byte_edit(rng, files, main):
    name = rng.choice(sorted(files))
    text = files[name]
    at = rng.randrange(len(text) + 1)
    kind = rng.randrange(7)
    if kind == 0:
        files[name] = text[:at] + rng.choice(PIECES) + text[at:]
    elif kind == 1:
        files[name] = text[:at] + text[at + rng.randrange(1, 40):]
    elif kind == 2:
        files[name] = text[:at] + chr(rng.randrange(1, 128)) + text[at + 1:]
    else:
        lines = text.split("\n")
        k, j = rng.randrange(len(lines)), rng.randrange(len(lines))
        if kind == 3:
            del lines[k]
        elif kind == 4:
            lines.insert(j, lines[k])
        elif kind == 5:
            lines[k], lines[j] = lines[j], lines[k]
        else:
            other = rng.choice(sorted(files))
            olines = files[other].split("\n")
            o = rng.randrange(len(olines))
            lines[k:k] = olines[o:o + rng.randrange(1, 20)]
        files[name] = "\n".join(lines)
    return True


def mutate(rng, seed_files, main):
    """(files, whether only structure edits were made)."""
    files = dict(seed_files)
    structure_only = rng.random() < 0.6
    for _ in range(rng.randrange(1, 5)):
        edit = rng.choice(STRUCTURE) if structure_only or rng.random() < 0.3 else byte_edit
        if not edit(rng, files, main) and edit in STRUCTURE:
            continue
        if edit is byte_edit:
            structure_only = False
    for name in files:
        files[name] = files[name][:20000]
    return files, structure_only


def write_sketch(folder, files, main):
    """The files written into folder (emptied first): the main file's path and the others'."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", errors="surrogateescape",
                  newline="") as f:
            f.write(text)
    others = [os.path.join(folder, n) for n in sorted(files) if n != main]
    return os.path.join(folder, main), others


def joined_by_hand(main, others):
    """The files as the IDE joins them, without prototypes: those the sketch has are its own.
    Each file's lines are ended by "\n", its byte-order mark dropped, and an empty line follows
    it, which a last line continued by a backslash joins."""
    files = [main] + sorted(others, key=lambda p: os.path.basename(p).lower())
    text = "#include <Arduino.h>\n"
    for path in files:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            body = f.read()
        if body.startswith("\ufeff"):
            body = body[1:]
        text += '#line 1 "%s"\n%s\n\n' % (os.path.abspath(path), body)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cxx")
    parser.add_argument("source")
    parser.add_argument("found")
    parser.add_argument("--runs", type=int, default=2500)
    parser.add_argument("--compiles", type=int, default=80)
    parser.add_argument("--seed", type=int, default=40)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.source, "cmake"))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import quorvane_sketch as generator
    import sketch_check

    corpus = load_corpus(os.path.join(args.source, "tests", "fuzz_corpus_sketch"))
    libraries = [os.path.join(args.source, "examples", d) for d in
                 ("arduino_libraries/TinyEPD/src", "arduino_libraries/TinyOLED/src",
                  "arduino_libraries/MonoGfx", "arduino_project/libraries/Blinker")]
    rng = random.Random(args.seed)
    signal.signal(signal.SIGALRM, on_alarm)
    work = tempfile.mkdtemp(prefix="fuzz_sketch_")
    failures, refused, to_compile = [], 0, []

    def keep(run, name, files, problem):
        folder = os.path.join(args.found, "%s-%d" % (name, run))
        write_sketch(folder, files, name + ".ino")
        with open(os.path.join(folder, "problem.txt"), "w") as f:
            f.write(problem)
        lines = problem.strip().split("\n")
        failures.append("%s: %s" % (folder, (lines[-1] if lines[0].startswith("Traceback")
                                             else lines[0])[:300]))

    for run in range(args.runs):
        name, seed_files = corpus[run % len(corpus)]
        main_name = name + ".ino"
        with_block, structure_only = mutate(rng, seed_files, main_name)
        own = rng.random() < 0.25  # the sketch keeps its own prototypes
        files = with_block if own else {n: BLOCK.sub("", t) for n, t in with_block.items()}
        folder = os.path.join(work, "run")
        main_path, others = write_sketch(folder, files, main_name)
        signal.setitimer(signal.ITIMER_REAL, TIMEOUT)
        try:
            made = generator.join(main_path, others)
        except generator.SketchError as error:
            made = None
            refused += 1
            if not re.fullmatch(re.escape(folder) + r"/[^\n/]+\.ino:\d+: [^\n]+", error.message):
                keep(run, name, files, "a refusal that is not FILE:LINE: message: %r\n"
                     % error.message)
        except Timeout:
            keep(run, name, files, "no result after %d s\n" % TIMEOUT)
            continue
        except Exception:  # noqa: BLE001 - what the fuzzer looks for
            keep(run, name, files, traceback.format_exc())
            continue
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
        if made is None:
            continue
        sources = {p: generator.read(p) for p in [main_path] + others}
        problems = sketch_check.line_problems(made, sources)
        if problems:
            keep(run, name, files, "#line: " + "\n".join(problems[:5]) + "\n")
            continue
        if structure_only and len(to_compile) < args.compiles:
            # Kept for the compile check, with the prototypes written by hand.
            folder = os.path.join(work, "compile-%d" % run)
            main_path, others = write_sketch(folder, files, main_name)
            with open(os.path.join(folder, "made.cpp"), "w", encoding="utf-8",
                      errors="surrogateescape") as f:
                f.write(generator.join(main_path, others))
            by_hand = os.path.join(folder, "by_hand")
            hand_main, hand_others = write_sketch(by_hand, with_block, main_name)
            with open(os.path.join(folder, "by_hand.cpp"), "w", encoding="utf-8",
                      errors="surrogateescape") as f:
                f.write(joined_by_hand(hand_main, hand_others))
            to_compile.append((run, name, files, folder))

    def check(entry):
        run, name, files, folder = entry
        made = sketch_check.compile_cpp(args.cxx, args.source, os.path.join(folder, "made.cpp"),
                                        libraries)
        if made.returncode == 0:
            return entry, None, "compiled"
        by_hand = sketch_check.compile_cpp(args.cxx, args.source,
                                           os.path.join(folder, "by_hand.cpp"), libraries)
        if by_hand.returncode != 0:
            return entry, None, "invalid"  # not valid C++ even with its own prototypes
        with open(os.path.join(folder, "made.cpp"), encoding="utf-8",
                  errors="surrogateescape") as f:
            return entry, "compiles with its prototypes by hand, not as made:\n%s\n%s" % (
                made.stderr, f.read()), "failed"

    counts = {"compiled": 0, "invalid": 0, "failed": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for (run, name, files, _), problem, outcome in pool.map(check, to_compile):
            counts[outcome] += 1
            if problem:
                keep(run, name, files, problem)
    shutil.rmtree(work, ignore_errors=True)
    print("fuzz_sketch: %d runs (seed %d) over %d seeds, %d refused; %d outputs compiled, %d "
          "inputs not valid with their own prototypes, %d failed"
          % (args.runs, args.seed, len(corpus), refused, counts["compiled"], counts["invalid"],
             counts["failed"]))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

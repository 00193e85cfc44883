#!/usr/bin/env python3
"""The IDE's way of building a sketch (cmake/quorvane_sketch.py): a table of sketches that the
Arduino IDE builds, each made into C++ and compiled against our core (-fsyntax-only), with the
prototypes it must and must not get; and the messages and __LINE__ pointing into the .ino files.

    test_sketch_prototypes.py CXX SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

CXX, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "cmake"))
import quorvane_sketch  # noqa: E402

CASES = {
    "used before its definition": {
        "sketch.ino": """
void setup() { helper(3); }
void loop() {}
int helper(int n) { return n * 2; }
""",
        "prototypes": ["int helper ( int n );"],
    },
    "a template": {
        "sketch.ino": """
void setup() { Serial.println(twice(21)); Serial.println(twice(1.5)); zero(); }
void loop() {}
template <typename T> T twice(T x) { return x + x; }
template <typename T = int> T zero() { return T(); }
int later = zero<int>();
""",
        "prototypes": ["template < typename T > T twice ( T x );",
                       "template < typename T = int > T zero ( );"],
    },
    "functions inside #if blocks": {
        "sketch.ino": """
#define HAS_OLED 1
void setup() { draw(); pick(1); }
void loop() {}
#if HAS_OLED
void draw() {}
#else
void draw(NoSuchType t) {}
#endif
#if 0
void gone(AlsoMissing x) {}
void user() { gone(AlsoMissing()); }
#endif
#ifdef NOT_DEFINED
long pick(NotAType x) { return 0; }
#elif HAS_OLED
long pick(int x) { return x; }
#endif
#ifndef HAS_OLED
#error not reached
#endif
""",
        # Each inside its definition's conditions: those the preprocessor removes are removed.
        "prototypes": ["void draw ( );", "void draw ( NoSuchType t );", "long pick ( int x );",
                       "long pick ( NotAType x );"],
    },
    "struct return types": {
        "sketch.ino": """
struct Point { int x, y; };
void setup() { Point p = mid({0, 0}, {4, 6}); show(); (void)p; }
void loop() {}
Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
struct Cell { int value; };
void show() { Cell c = grow(Cell{2}); (void)c; struct Point q = other(); (void)q; }
Cell grow(Cell c) { return Cell{c.value + 1}; }
struct Point other() { return Point{1, 2}; }
""",
        # grow's prototype goes before show, after Cell: not before setup, where Cell is unknown.
        "prototypes": ["Point mid ( Point a , Point b );", "Cell grow ( Cell c );",
                       "void show ( );", "struct Point other ( );"],
    },
    "default arguments": {
        "sketch.ino": """
void setup() { blink(); blink(5); blink(5, 100); }
void loop() {}
void blink(int times = 3,
           int ms = 250) {
  for (int i = 0; i < times; i++) delay(ms);
}
""",
        "prototypes": ["void blink ( int times = 3 , int ms = 250 );"],
    },
    "signatures over several lines, with comments": {
        "sketch.ino": """
void setup() { long r = scale(1, 2, 3); (void)r; }
void loop() {}
long scale(long value,   // the value
           long from,    /* its range */
           long to)
{
  return value * to / from;
}
""",
        "prototypes": ["long scale ( long value , long from , long to );"],
    },
    "comments and strings that look like functions": {
        "sketch.ino": """
// void fake() { }
/* int ghost(int x) {
   } */
const char *text = "void str() {";
const char brace = '{';
const char *raw = R"x(void raw() { "quoted" )x";
#define NOT_CODE(x) void macro_made() {}
void setup() { real(); Serial.println(text); Serial.println(brace); Serial.println(raw); }
void loop() {}
void real() { const char *s = "}"; (void)s; }
""",
        "prototypes": ["void real ( );"],
        "not": ["fake", "ghost", "str", "raw (", "macro_made"],
    },
    "a prototype of the sketch's own": {
        "sketch.ino": """
int later(int x = 4);
void setup() { later(); }
void loop() {}
int later(int x) { return x; }
""",
        "prototypes": [],
    },
    "an interrupt handler named before its definition": {
        "sketch.ino": """
volatile int count = 0;
void setup() { attachInterrupt(digitalPinToInterrupt(27), onPress, FALLING); }
void loop() {}
void onPress() { count++; }
""",
        "prototypes": ["void onPress ( );"],
    },
    "overloads, static, attributes and pointer results": {
        "sketch.ino": """
void setup() { show(1); show("x"); Serial.println(name_of(0)); Serial.println(square(3)); quiet(2); }
void loop() {}
void show(int n) { Serial.println(n); }
void show(const char *s) { Serial.println(s); }
const char *name_of(int i) { static const char *names[] = {"zero"}; return names[i]; }
static inline int square(int x) noexcept { return x * x; }
static void __attribute__((noinline)) quiet(int) {}
""",
        "prototypes": ["void show ( int n );", "void show ( const char * s );",
                       "const char * name_of ( int i );",
                       "static inline int square ( int x ) noexcept;",
                       "static void __attribute__ ( ( noinline ) ) quiet ( int );"],
    },
    "members and namespaces are not file scope": {
        "sketch.ino": """
struct Counter {
  void add() { n++; }
  int get() const { return n; }
  int n = 0;
};
namespace util {
int helper() { return 1; }
}
Counter counter;
void setup() { counter.add(); Serial.println(util::helper() + counter.get()); }
void loop() {}
""",
        "prototypes": [],
    },
    "a file-scope initializer that calls a later function": {
        "sketch.ino": """
int computed = compute();
void setup() { Serial.println(computed); }
void loop() {}
int compute() { return 42; }
""",
        "prototypes": ["int compute ( );"],
    },
    "several .ino files in the IDE's order": {
        "sketch.ino": """
int main_value = 1;
void setup() { Serial.println(from_tab()); }
void loop() {}
""",
        "zeta.ino": """
int zeta_value = alpha_value + main_value;
""",
        "alpha.ino": """
int alpha_value = 2;
int from_tab() { return alpha_value; }
""",
        "prototypes": ["int from_tab ( );"],
    },
}


def make(files, folder):
    paths = []
    for name, text in files.items():
        if name.endswith(".ino"):
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(text.lstrip("\n"))
            paths.append(path)
    main = os.path.join(folder, "sketch.ino")
    others = [p for p in paths if p != main]
    out = os.path.join(folder, "sketch.ino.cpp")
    status = quorvane_sketch.main(["quorvane_sketch.py", out, main] + others)
    assert status == 0
    with open(out) as f:
        return out, f.read()


def compile_cpp(path):
    return subprocess.run([CXX, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra",
                           "-I" + os.path.join(SOURCE, "src", "arduino"),
                           "-I" + os.path.join(SOURCE, "src"), path],
                          capture_output=True, text=True)


def prototypes_in(made):
    """The lines that follow a #line directive pointing at a definition and end in ';'."""
    lines = made.split("\n")
    return [lines[k + 1] for k in range(len(lines) - 1)
            if lines[k].startswith("#line") and lines[k + 1].endswith(";")
            and " ( " in lines[k + 1]]


class Prototypes(unittest.TestCase):
    def test_table(self):
        for name, case in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                out, made = make(case, folder)
                self.assertTrue(made.startswith("#include <Arduino.h>\n#line 1 "), made[:80])
                result = compile_cpp(out)
                self.assertEqual(result.returncode, 0, result.stderr + "\n" + made)
                self.assertEqual("" if not result.stderr else result.stderr, "", made)
                self.assertEqual(sorted(prototypes_in(made)), sorted(case["prototypes"]), made)
                for word in case.get("not", []):
                    self.assertNotIn(word, "\n".join(prototypes_in(made)))

    def test_main_first_then_alphabetical(self):
        with tempfile.TemporaryDirectory() as folder:
            _, made = make(CASES["several .ino files in the IDE's order"], folder)
            order = re.findall(r'#line 1 "[^"]*/(\w+)\.ino"', made)
            self.assertEqual(order, ["sketch", "alpha", "zeta"])

    def test_lines_point_into_the_ino_files(self):
        files = {
            "sketch.ino": """
void setup() { report(); }
void loop() {}
static_assert(__LINE__ == 3, "line 3 of sketch.ino");
void report() {
  static_assert(__LINE__ == 5, "line 5 of sketch.ino");
}
""",
            "second.ino": """
int second = 2;
static_assert(__LINE__ == 2, "line 2 of second.ino");
""",
        }
        with tempfile.TemporaryDirectory() as folder:
            out, made = make(files, folder)
            result = compile_cpp(out)
            self.assertEqual(result.returncode, 0, result.stderr + made)
        broken = {"sketch.ino": "void setup() {}\nvoid loop() {\n  int x = ;\n}\n"}
        with tempfile.TemporaryDirectory() as folder:
            out, _ = make(broken, folder)
            result = compile_cpp(out)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(os.path.join(folder, "sketch.ino") + ":3:", result.stderr)

    def test_a_definition_mid_line_keeps_its_columns(self):
        files = {"sketch.ino": "int a; void setup() { b(); }\nvoid loop() {}\nvoid b() {}\n"}
        with tempfile.TemporaryDirectory() as folder:
            out, made = make(files, folder)
            self.assertEqual(compile_cpp(out).returncode, 0, made)
            self.assertIn("void b ( );", made)

    def test_default_arguments_kept_in_place(self):
        with tempfile.TemporaryDirectory() as folder:
            _, made = make(CASES["default arguments"], folder)
            # The definition's defaults are blanked, its lines and columns unchanged.
            self.assertIn("void blink(int times    ,\n           int ms      ) {", made)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])

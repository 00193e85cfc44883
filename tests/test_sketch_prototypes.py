#!/usr/bin/env python3
"""The IDE's way of building a sketch (cmake/quorvane_sketch.py): a table of sketches that the
Arduino IDE builds, each made into C++ and compiled against our core (-fsyntax-only) by each
compiler given, with the prototypes it must and must not get and its #line directives pointing
each line into its .ino file; the messages and __LINE__ pointing there; and the one-line refusal
of a sketch the generator cannot read.

    test_sketch_prototypes.py CXX SOURCE_DIR [OTHER_CXX ...]
"""
import concurrent.futures
import contextlib
import io
import os
import re
import sys
import tempfile
import unittest

CXX, SOURCE, OTHER_CXX = sys.argv[1], sys.argv[2], sys.argv[3:]
COMPILERS = [CXX] + [c for c in OTHER_CXX if c != CXX]
sys.path.insert(0, os.path.join(SOURCE, "cmake"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quorvane_sketch  # noqa: E402
import sketch_check  # noqa: E402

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
#define MAKE(name) void name()
MAKE(made_by_macro) {}
void setup() { real(); Serial.println(text); Serial.println(brace); Serial.println(raw); }
void loop() {}
void real() { const char *s = "}"; (void)s; }
""",
        "prototypes": ["void real ( );"],
        "not": ["fake", "ghost", "str", "raw (", "macro_made", "MAKE"],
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
    "a member defined outside its struct, before a function": {
        "sketch.ino": """
struct Counter { void add(); Counter(); int n; };
void setup() { Counter c; c.add(); report(); }
void loop() {}
Counter::Counter() : n(0) {}
void Counter::add() { n++; }
void report() {}
""",
        "prototypes": ["void report ( );"],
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
    # The sketches that mutations of our examples found.
    "a last line continued by a backslash into the end of the file": {
        "sketch.ino": "void setup() { b(); }\nvoid loop() {}\\",
        "more.ino": "void b() {}\n",
        # The continuation joins the file's last line to an empty one, not to the next file's.
        "prototypes": ["void b ( );"],
    },
    "an overload beside one the sketch declares": {
        "sketch.ino": """
void f(int);
void setup() { f(1); f("x"); }
void loop() {}
void f(int n) { Serial.println(n); }
void f(const char *s) { Serial.println(s); }
""",
        "prototypes": ["void f ( const char * s );"],
    },
    "a default with a comma inside template arguments": {
        "sketch.ino": """
template <int A, int B> struct P { int v = A + B; };
void setup() { f(); f(P<1, 2>()); g(1); }
void loop() {}
void f(P<1, 2> p = P<1, 2>(), int q = 5) { Serial.println(p.v + q); }
void g(int a, bool b = LOW < HIGH, int c = 3 > 2) { Serial.println(a + b + c); }
""",
        # In g, "LOW < HIGH" is a comparison: its "<" is never closed.
        "prototypes": ["void f ( P < 1 , 2 > p = P < 1 , 2 > ( ) , int q = 5 );",
                       "void g ( int a , bool b = LOW < HIGH , int c = 3 > 2 );"],
    },
    "a function inside #if on a macro defined after setup() names it": {
        "sketch.ino": """
void setup() { extra(); }
void loop() {}
#define FEATURE 1
#if FEATURE
void extra() {}
#endif
""",
        "prototypes": ["void extra ( );"],
    },
    "#define and #undef between the first use and the definition, some under #if": {
        "sketch.ino": """
#define LEGACY 1
#define LIMIT 3
void setup() { extra(); show(2); wide(); same(); }
void loop() {}
#define FEATURE 1
#undef LEGACY
#ifdef USE_WIDE
#define WIDTH 2
#else
#define WIDTH LIMIT
#endif
#undef LIMIT
#define LIMIT 4
#define SELF SELF
#if FEATURE
void extra() {}
#else
void extra(NoSuchType t) {}
#endif
#if defined(LEGACY)
void show(NoSuchType t) {}
#elif WIDTH == 4 && defined LIMIT
void show(int n) { Serial.println(n); }
#endif
#ifndef USE_WIDE
void wide() {}
#endif
#if SELF
void same(NoSuchType t) {}
#else
void same() {}
#endif
""",
        # Each prototype's #if reads as its definition's does where the definition is: WIDTH
        # is LIMIT there, and LIMIT 4; SELF names itself, which reads 0.
        "prototypes": ["void extra ( );", "void extra ( NoSuchType t );",
                       "void show ( NoSuchType t );", "void show ( int n );", "void wide ( );",
                       "void same ( NoSuchType t );", "void same ( );"],
    },
    "a UTF-8 byte-order mark": {
        "sketch.ino": "\ufeffvoid setup() { later(); }\nvoid loop() {}\nvoid later() {}\n",
        "prototypes": ["void later ( );"],
    },
    "a template default ending in >>": {
        "sketch.ino": """
template <int N> struct P { static const int value = N; };
void setup() { Serial.println(t()); }
void loop() {}
template <typename T = P<3>> int t() { return T::value; }
""",
        "prototypes": ["template < typename T = P < 3 >> int t ( );"],
    },
    "a template default with > inside parentheses": {
        "sketch.ino": """
void setup() { Serial.println(t()); }
void loop() {}
template <int N = (2 > 1), typename T = int> T t() { return N; }
""",
        "prototypes": ["template < int N = ( 2 > 1 ) , typename T = int > T t ( );"],
    },
    "a function after a namespace's block": {
        "sketch.ino": """
void setup() { Serial.println(two()); }
void loop() {}
namespace util { int one() { return 1; } }
extern "C" { int c_one() { return 1; } }
int two() { return util::one() + c_one(); }
""",
        # The namespace's functions (and the linkage block's) get no file-scope prototype.
        "prototypes": ["int two ( );"],
    },
    "used in a macro's value, and called as ::name": {
        "sketch.ino": """
int before = 1;
#define LOG(text) logLine(text, "LOG(")
void setup() { LOG("ready"); Serial.println(::twice(2) + std::max(1, 2)); }
void loop() {}
void logLine(const char *text, const char *tag) { Serial.print(tag); Serial.println(text); }
int twice(int x) { return 2 * x; }
""",
        "prototypes": ["void logLine ( const char * text , const char * tag );",
                       "int twice ( int x );"],
    },
    "an #if after spaces, defaults in strings over several lines": {
        "sketch.ino": """
  #if 1
void setup() { say(); }
  #endif
void loop() {}
void say(const char *a = R"(one
two)", const char *b = "th\\
ree") { Serial.println(a); Serial.println(b); }
""",
        # The prototype on one line: the raw string as a plain one, the continuation dropped.
        "prototypes": ['void say ( const char * a = "one\\ntwo" , const char * b = "three" );'],
    },
    "a function returning a function pointer": {
        "sketch.ino": """
void hello() { Serial.println("hello"); }
void (*handler)() = nullptr;
void setup() { pick(1)(); handler = pick(2); Serial.println(first(0)[0][1]); }
void loop() {}
void (*pick(int n))() { (void)n; return hello; }
const int (*first(int))[2] { static const int rows[1][2] = {{1, 2}}; return rows; }
""",
        "prototypes": ["void ( * pick ( int n ) ) ( );", "const int ( * first ( int ) ) [ 2 ];"],
    },
}


def write(files, folder):
    """The sketch's .ino files written into folder: the main one's path and the others'."""
    paths = []
    for name, text in files.items():
        if name.endswith(".ino"):
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.lstrip("\n"))
            paths.append(path)
    main = os.path.join(folder, "sketch.ino")
    return main, [p for p in paths if p != main]


def run(argv):
    """The generator's status and what it wrote on standard error."""
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        status = quorvane_sketch.main(["quorvane_sketch.py"] + argv)
    return status, err.getvalue()


def make(files, folder):
    main, others = write(files, folder)
    out = os.path.join(folder, "sketch.ino.cpp")
    status, err = run([out, main] + others)
    assert status == 0, err
    with open(out) as f:
        return out, f.read()


def sources(folder):
    """{path: text as the generator reads it} of the .ino files in folder."""
    return {os.path.join(folder, name): quorvane_sketch.read(os.path.join(folder, name))
            for name in os.listdir(folder) if name.endswith(".ino")}


def compile_cpp(path, cxx=CXX):
    return sketch_check.compile_cpp(cxx, SOURCE, path)


def prototypes_in(made):
    """The lines that follow a #line directive pointing at a definition and end in ';'."""
    lines = made.split("\n")
    return [lines[k + 1] for k in range(len(lines) - 1)
            if lines[k].startswith("#line") and lines[k + 1].endswith(";")
            and " ( " in lines[k + 1]]


class Prototypes(unittest.TestCase):
    def test_table(self):
        with tempfile.TemporaryDirectory() as root:
            made = {}
            for k, (name, case) in enumerate(CASES.items()):
                folder = os.path.join(root, str(k))
                os.mkdir(folder)
                made[name] = (folder,) + make(case, folder)
            # Every case by every compiler, four at a time.
            runs = [(name, cxx) for name in CASES for cxx in COMPILERS]
            with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
                results = dict(zip(runs, pool.map(lambda r: compile_cpp(made[r[0]][1], r[1]),
                                                  runs)))
            for name, case in CASES.items():
                folder, out, text = made[name]
                with self.subTest(name):
                    self.assertTrue(text.startswith("#include <Arduino.h>\n#line 1 "), text[:80])
                    for cxx in COMPILERS:
                        result = results[(name, cxx)]
                        self.assertEqual(result.returncode, 0, cxx + ":\n" + result.stderr + text)
                        self.assertEqual(result.stderr, "", cxx + ":\n" + text)
                    self.assertEqual(sketch_check.line_problems(text, sources(folder)), [], text)
                    self.assertEqual(sorted(prototypes_in(text)), sorted(case["prototypes"]),
                                     text)
                    for word in case.get("not", []):
                        self.assertNotIn(word, "\n".join(prototypes_in(text)))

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

    def test_a_sketch_it_cannot_read(self):
        # One line naming the file and the line, status 1; never a traceback, never a file.
        cases = [
            ({"sketch.ino": "void setup() {}\nvoid loop() {}\n/* never closed\n"},
             "sketch.ino:3: a comment (/*) that is never closed"),
            ({"sketch.ino": "void setup() {}\nvoid loop() {}\n", "tab.ino":
              "int a;\n#define X 1 /* never\nclosed\n"},
             "tab.ino:2: a comment (/*) that is never closed"),
            ({"sketch.ino": 'void setup() {}\n\nconst char *s = R"x(never closed";\n'},
             'sketch.ino:3: a raw string (R"x(...)x") that is never closed'),
        ]
        for files, message in cases:
            with self.subTest(message), tempfile.TemporaryDirectory() as folder:
                main, others = write(files, folder)
                out = os.path.join(folder, "sketch.ino.cpp")
                status, err = run([out, main] + others)
                self.assertEqual(status, 1)
                self.assertEqual(err, os.path.join(folder, message) + "\n")
                self.assertFalse(os.path.exists(out))
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "missing.ino")
            status, err = run([os.path.join(folder, "out.cpp"), missing])
            self.assertEqual(status, 1)
            self.assertRegex(err, "^" + re.escape(missing) + r":1: [^\n]+\n$")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])

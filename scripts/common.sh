# Shared by scripts/run and scripts/test: installs what is missing and builds into build/.

# Unversioned names only, so that the same lists install on Debian 12 and 13.
BUILD_PACKAGES=(cmake make clang libclang-rt-dev libsfml-dev libx11-dev libgtest-dev libbenchmark-dev
  libfreetype-dev zlib1g-dev python3)
# g++: scripts/test builds the tree with GCC too.
TEST_PACKAGES=(g++ xvfb openbox wmctrl xdotool imagemagick x11-apps x11-utils libgl1-mesa-dri
  inotify-tools fonts-spleen xfonts-base fonts-dejavu-core python3-pil time procps)
# The Debian font packages the bundled fonts are made from (scripts/fonts).
FONT_PACKAGES=(fonts-spleen xfonts-base)
# The web pages' build and tests: Debian's emscripten and Chromium, and node to drive the browser.
WEB_PACKAGES=(emscripten chromium nodejs)
# The Cortex-M4 tests' cross tools, which scripts/test installs.
TARGET_PACKAGES=(gcc-arm-none-eabi libstdc++-arm-none-eabi-newlib qemu-system-arm)

# The programs scripts/run and scripts/watch build besides the one they open: the emulator, the
# snapshot tool, the font converter, the example apps and sketches, so that each is in build/
# after a run.
PROGRAMS=(quorvane quorvane-snapshot quorvane-font quorvane-menu quorvane-clock quorvane-counter
  quorvane-serial-echo quorvane-epaper-ssd1683 quorvane-epaper-uc8176 quorvane-oled-i2c
  quorvane-oled-spi)

# parse_program_args [TARGET] [-- ARGS...]: sets TARGET (quorvane by default) and ARGS, the
# options the program is started with; a bad command line prints USAGE and what to write instead
# and returns 2; --help (or -h) prints USAGE and returns 1, for the caller to exit with 0.
parse_program_args() {
  TARGET=quorvane ARGS=()
  if [ $# -gt 0 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
    echo "usage: $USAGE"
    echo "  TARGET: a program of the build (default quorvane): ${PROGRAMS[*]}"
    echo "  ARGS: the program's own options, after --; $USAGE_EXAMPLE"
    return 1
  fi
  if [ $# -gt 0 ] && [ "$1" != -- ] && [[ $1 != -* ]]; then
    TARGET=$1
    shift
  fi
  if [ $# -gt 0 ] && [ "$1" != -- ]; then
    # The program's options without the "--" before them: say where they go.
    echo "usage: $USAGE" >&2
    echo "the program's options go after --: ${USAGE%% *} $TARGET -- $*" >&2
    return 2
  fi
  [ $# -gt 0 ] && shift
  ARGS=("$@")
}

# unknown_target TARGET KNOWN...: prints that TARGET is not one of the KNOWN programs, the nearest
# names first ("did you mean quorvane-counter?"), then all of them.
unknown_target() {
  local target=$1
  shift
  python3 - "$target" "$@" <<'PY' >&2
import sys
def distance(a, b):
    a, b = a.lower(), b.lower()
    previous = list(range(len(b) + 1))
    back = None
    for i in range(1, len(a) + 1):
        row = [i] + [0] * len(b)
        for j in range(1, len(b) + 1):
            row[j] = min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1]))
            if i > 1 and j > 1 and a[i - 1] == b[j - 2] and a[i - 2] == b[j - 1]:
                row[j] = min(row[j], back[j - 2] + 1)
        back, previous = previous, row
    return previous[-1]
target, known = sys.argv[1], sys.argv[2:]
most = max(2, len(target) // 3)
scored = sorted((distance(target, k), k) for k in known)
nearest = [k for d, k in scored if d <= most and d == scored[0][0]] if scored else []
line = f"{target} is not a program of the build"
if nearest:
    line += ": did you mean " + (", ".join(nearest[:-1]) + " or " if len(nearest) > 1 else "") + nearest[-1] + "?"
print(line)
print("the programs: " + " ".join(known))
PY
}

# program_file BUILD_DIR TARGET: the path of the program TARGET built in BUILD_DIR (the nearest to
# its top, since a test's copy of the sources may be built inside it too).
program_file() {
  find "$1" -name CMakeFiles -prune -o -type f -name "$2" -perm -u+x -print 2>/dev/null |
    awk '{ print length($0) " " $0 }' | sort -n | head -1 | cut -d' ' -f2-
}

# ensure_packages PACKAGE...: installs those of the named Debian packages that are missing.
ensure_packages() {
  local missing=() package sudo=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
}

# The build's parallel jobs: CMake's own CMAKE_BUILD_PARALLEL_LEVEL where it is set (a test that
# runs these scripts beside other tests keeps to a few), else one a core.
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# build [TARGET...]: configures build/ (with CONFIGURE_ARGS, if set) and builds the given
# targets (all by default).
build() {
  cmake -S . -B build -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    ${CONFIGURE_ARGS[@]+"${CONFIGURE_ARGS[@]}"} >/dev/null &&
    cmake --build build -j "$JOBS" ${1:+--target "$@"}
}

# web_build FOLDER: configures FOLDER with emscripten (emcmake) and builds the web pages.
# Debian's emscripten runs its JavaScript tools with node and finds their modules (acorn) under
# /usr/share/nodejs, which a node not from Debian does not look in by itself.
web_build() {
  export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
  emcmake cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$1" -j "$((JOBS < 6 ? JOBS : 6))"
}

# Shared by scripts/run and scripts/test: installs what is missing and builds into build/.

# Unversioned names only, so that the same lists install on Debian 12 and 13.
BUILD_PACKAGES=(cmake make clang libclang-rt-dev libsfml-dev libx11-dev libgtest-dev libbenchmark-dev
  libfreetype-dev zlib1g-dev python3)
TEST_PACKAGES=(xvfb openbox wmctrl xdotool imagemagick x11-apps x11-utils libgl1-mesa-dri
  inotify-tools fonts-spleen xfonts-base fonts-dejavu-core)
# The Debian font packages the bundled fonts are made from (scripts/fonts).
FONT_PACKAGES=(fonts-spleen xfonts-base)
# The web pages' build and tests: Debian's emscripten and Chromium, and node to drive the browser.
WEB_PACKAGES=(emscripten chromium nodejs)
# The Cortex-M4 tests' cross tools, which scripts/test installs.
TARGET_PACKAGES=(gcc-arm-none-eabi libstdc++-arm-none-eabi-newlib qemu-system-arm)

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

# build [TARGET...]: configures build/ (with CONFIGURE_ARGS, if set) and builds the given
# targets (all by default).
build() {
  cmake -S . -B build -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    ${CONFIGURE_ARGS[@]+"${CONFIGURE_ARGS[@]}"} >/dev/null &&
    cmake --build build -j "$(nproc)" ${1:+--target "$@"}
}

# web_build FOLDER: configures FOLDER with emscripten (emcmake) and builds the web pages.
# Debian's emscripten runs its JavaScript tools with node and finds their modules (acorn) under
# /usr/share/nodejs, which a node not from Debian does not look in by itself.
web_build() {
  export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
  emcmake cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$1" -j "$(($(nproc) < 6 ? $(nproc) : 6))"
}

#!/usr/bin/env bash
# The plain C++ core (protocol, images, demos, monitor, scripts, the virtual module's model and
# the firmware library) cross-compiled for 64-bit Windows with MinGW-w64 in ./build-windows, and
# its GoogleTest suite run there under Wine. GoogleTest itself is built for Windows from Debian's
# source (/usr/src/googletest). Installs the three packages it needs when they are missing.
# Warnings become errors when CI is set.
# Usage: windows-core.sh [CTEST_ARGS...]   e.g. windows-core.sh -R protocol
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows

packages=(g++-mingw-w64-x86-64 wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

source scripts/compiler-cache.sh
toolchain=$root/cmake/mingw-w64-x86_64.cmake
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Wine keeps its own Windows installation (the prefix); the first start creates it, which takes a
# while, so it lives in the build tree and is made once. Its server stays up for the whole run so
# that every test program starts quickly, and is stopped on the way out.
export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export PATH=/usr/lib/wine:$PATH
mkdir -p "$build"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  # wineboot returns before the prefix is written out (and complains about the 32-bit half,
  # which a 64-bit-only Wine lacks); wait for the server to finish, then judge by the result.
  wine64 wineboot --init >/dev/null 2>&1 || true
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine could not create $WINEPREFIX" >&2; exit 1; }
fi
wineserver -p 2>/dev/null || true # (already running from an earlier start: kept)
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# Wine's own background programs start with the first program that runs and would inherit its
# output; started here, they do not hold the pipe through which CTest reads a test's output.
wine64 wineboot >/dev/null 2>&1 || true

# GoogleTest for Windows, once per build tree.
gtest_prefix=$build/googletest-install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF
  cmake --build "$build/googletest" -j"$(nproc)"
  cmake --install "$build/googletest" >/dev/null
fi

cmake -S . -B "$build/core" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DVELNO_CORE_ONLY=ON -DVELNO_BUILD_BENCH=OFF \
  -DVELNO_WERROR="$werror" -DGTest_DIR="$gtest_prefix/lib/cmake/GTest"
cmake --build "$build/core" -j"$(nproc)"
ctest --test-dir "$build/core" --output-on-failure -j"$(nproc)" "$@"

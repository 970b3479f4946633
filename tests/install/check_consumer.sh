#!/usr/bin/env bash
# Builds the default consumer (consumer/ beside this script) against an installed mathpic twice,
# with find_package and with pkg-config, runs each build, and checks that a shared build links
# libmathpic and libmathpic-widgets from the prefix, a static one neither.
#   check_consumer.sh PREFIX [shared|static]      (CXX names the compiler, c++ by default)
set -uo pipefail
prefix=$(cd "$1" && pwd) linkage=${2:-shared} cxx=${CXX:-c++}
here=$(cd "$(dirname "$0")" && pwd)
source=$here/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pc_dir=$(dirname "$(find "$prefix" -name mathpic.pc | head -n 1)")
pkgconf() { PKG_CONFIG_PATH=$pc_dir pkg-config "$@"; }
version=$(pkgconf --modversion mathpic) || { echo "FAIL: pkg-config does not find mathpic under $prefix"; exit 1; }
soversion=${version%.*}

check_program() {  # check_program HOW EXECUTABLE
  local how=$1 exe=$2 shown lib
  shown=$(QT_QPA_PLATFORM=offscreen "$exe" 2>"$work/stderr")
  [ "$shown" = "consumer: ok" ] || fail "the consumer built with $how says: $shown $(cat "$work/stderr")"
  # read whole before matching: grep -q leaving early would break the pipe under pipefail
  local needed loaded
  needed=$(readelf -d "$exe") loaded=$(ldd "$exe")
  if [ "$linkage" = static ]; then
    ! grep -q 'libmathpic' <<<"$needed" ||
      fail "the consumer built with $how needs a shared mathpic library beside a static package"
    return 0
  fi
  for lib in mathpic mathpic-widgets; do
    grep -qF "(NEEDED)             Shared library: [lib$lib.so.$soversion]" <<<"$needed" ||
      fail "the consumer built with $how does not need lib$lib.so.$soversion"
    grep -qF "lib$lib.so.$soversion => $prefix/" <<<"$loaded" ||
      fail "the consumer built with $how does not load lib$lib.so.$soversion from $prefix: $(grep "lib$lib" <<<"$loaded")"
  done
}

if cmake -S "$source" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
     >"$work/cmake.log" 2>&1 && cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
  check_program find_package "$work/cmake/consumer"
else
  cat "$work/cmake.log"
  fail "the consumer does not build with find_package"
fi

# pkg-config gives the standard, the include folder and the libraries; the program is built
# as by hand, with the compiler's defaults otherwise.
if flags=$(pkgconf --cflags --libs mathpic-widgets) && libdir=$(pkgconf --variable=libdir mathpic); then
  # shellcheck disable=SC2086 # the flags are words
  if "$cxx" -Wall -Wextra -Werror -DQT_NO_KEYWORDS -I"$source/src" "$source/consumer.cpp" -o "$work/consumer" \
       $flags -Wl,-rpath,"$(cd "$libdir" && pwd)" >"$work/pkg-config.log" 2>&1; then
    check_program pkg-config "$work/consumer"
  else
    cat "$work/pkg-config.log"
    fail "the consumer does not build with pkg-config"
  fi
else
  fail "pkg-config gives no flags for mathpic-widgets"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "consumer: built with find_package and pkg-config against $prefix ($linkage)"

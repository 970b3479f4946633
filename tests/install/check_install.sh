#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed tree: the headers a user
# includes (and none of the private ones), the libraries (shared: their sonames and that they
# show only names of namespace mathpic), the CMake and pkg-config packages and their version,
# the programs, their desktop entries and icons; then a project of its own finds the package
# and compiles every installed header alone against it, and a default consumer builds.
#   check_install.sh BUILD_DIR VERSION shared|static [CXX_COMPILER]
set -uo pipefail
build=$1 version=$2 linkage=$3 cxx=${4:-c++}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

inc=$prefix/include/mathpic
for h in mathpic.h picture/picture.h picture/renderer.h widgets/formula_view.h translator/expr_builder.h engine/engine.h engine/expr_node.h \
         surface/canvas.h surface/font.h surface/color.h surface/codec.h surface/metrics.h; do
  [ -f "$inc/$h" ] || fail "header $h is not installed"
done
# Headers shared by a library's own sources stay inside it; no sources or build files.
for h in translator/expr_parser.h surface/raster.h surface/realfont.h picture/picture_core.h picture/png.h; do
  [ ! -e "$inc/$h" ] || fail "the private header $h is installed"
done
stray=$(find "$inc" -type f ! -name '*.h')
[ -z "$stray" ] || fail "not headers under include/mathpic: $stray"
# Installed headers name each other as <mathpic/...>, never by a quoted name a user's own
# header could answer, and every such header is installed. What they declare in namespace
# mathpic is seen outside the shared libraries, which hide everything else.
while IFS= read -r h; do
  name=${h#$inc/}
  if grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$h"; then
    fail "$name includes a header by a quoted name: $(grep -m 1 '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$h")"
  fi
  while IFS= read -r included; do
    [ -f "$inc/$included" ] || fail "$name includes <mathpic/$included>, which is not installed"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<mathpic\/\([^>]*\)>.*/\1/p' "$h")
  if grep -q '^namespace mathpic' "$h" && ! grep -q '^#pragma GCC visibility push(default)' "$h"; then
    fail "$name declares in namespace mathpic without #pragma GCC visibility push(default)"
  fi
done < <(find "$inc" -name '*.h')

soversion=${version%.*}
if [ "$linkage" = shared ]; then
  for lib in mathpic mathpic-widgets; do
    so=$(find "$prefix" -path "$prefix/lib*" -name "lib$lib.so.$version" | head -n 1)
    if [ -z "$so" ]; then
      fail "shared library lib$lib.so.$version is not installed"
      continue
    fi
    [ -L "$(dirname "$so")/lib$lib.so" ] || fail "lib$lib.so, the name a linker looks for, is not installed"
    soname=$(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$lib.so.$soversion" ] || fail "lib$lib.so has soname '$soname', not lib$lib.so.$soversion"
    foreign=$(nm -D --defined-only "$so" | c++filt | grep -v -E '^[0-9a-f]+ [A-Za-z] ((typeinfo|typeinfo name|vtable|VTT|guard variable) for |(non-)?virtual thunk to )?mathpic::')
    [ -z "$foreign" ] || fail "lib$lib.so exports names outside namespace mathpic: $(echo "$foreign" | head -n 5)"
  done
  # The programs' static layers stay out of the package.
  [ -z "$(find "$prefix" -name 'libmathpic_*')" ] || fail "static layer libraries are installed beside the shared ones"
else
  for lib in surface engine translator picture widgets; do
    [ -n "$(find "$prefix" -path "$prefix/lib*" -name "libmathpic_$lib.a")" ] ||
      fail "library mathpic_$lib is not installed"
  done
fi

config=$(find "$prefix" -path '*/cmake/mathpic/mathpicConfig.cmake' | head -n 1)
if [ -z "$config" ]; then
  fail "mathpicConfig.cmake is not installed"
else
  config_dir=$(dirname "$config")
  for f in mathpicConfigVersion.cmake mathpicTargets.cmake; do
    [ -f "$config_dir/$f" ] || fail "$f is not installed beside mathpicConfig.cmake"
  done
  grep -q "PACKAGE_VERSION \"$version\"" "$config_dir/mathpicConfigVersion.cmake" ||
    fail "the package version file does not say $version"
  for f in mathpicWidgetsTargets.cmake; do
    [ -f "$config_dir/$f" ] || fail "$f is not installed beside mathpicConfig.cmake"
  done
  grep -q 'find_dependency(Qt6 COMPONENTS Gui)' "$config" || fail "mathpicConfig.cmake does not find Qt6 Gui"
  # An installed package must not point back into the tree it was built in.
  if grep -l -e "$source_dir/" -e "$(cd "$build" && pwd)" "$config_dir"/*.cmake; then
    fail "the package configuration names the source or build tree"
  fi
fi

for program in mathpic fractor mirrix; do
  exe=$prefix/bin/$program
  if [ ! -x "$exe" ]; then
    fail "program $program is not installed"
    continue
  fi
  shown=$(QT_QPA_PLATFORM=offscreen "$exe" --version 2>/dev/null)
  [ "$shown" = "$program $version" ] || fail "$program --version says '$shown', not '$program $version'"
done

for program in fractor mirrix; do
  entry=$prefix/share/applications/$program.desktop
  icon=$prefix/share/icons/hicolor/scalable/apps/$program.svg
  [ -f "$icon" ] || fail "icon $program.svg is not installed"
  if [ ! -f "$entry" ]; then
    fail "desktop entry $program.desktop is not installed"
    continue
  fi
  [ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "$program.desktop does not begin with [Desktop Entry]"
  for key in Type=Application Name= Comment= Categories= "Exec=$program" "Icon=$program"; do
    grep -q "^$key" "$entry" || fail "$program.desktop has no line $key..."
  done
  # The entry starts and shows what the package installs.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$exec_name" ] || fail "$program.desktop starts '$exec_name', which is not installed"
  icon_name=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
    fail "$program.desktop shows icon '$icon_name', which is not installed"
  if ! command -v xmllint >/dev/null; then
    fail "xmllint (libxml2-utils, which ./dev installs) is missing, so $program.svg goes unchecked"
  elif [ -f "$icon" ]; then
    xmllint --noout "$icon" || fail "$program.svg is not well-formed XML"
  fi
done

# A project of its own finds the package by its version and compiles each header alone.
if ! cmake -S "$here/headers" -B "$work/headers" -DCMAKE_PREFIX_PATH="$prefix" \
       -DCMAKE_CXX_COMPILER="$cxx" -DMATHPIC_EXPECTED_VERSION="$version" >"$work/headers.log" 2>&1 ||
   ! cmake --build "$work/headers" -j 4 >>"$work/headers.log" 2>&1; then
  cat "$work/headers.log"
  fail "a project using the installed package does not configure or build"
fi

# pkg-config finds both packages at the version, wherever the prefix is.
pc_dir=$(dirname "$(find "$prefix" -name mathpic.pc | head -n 1)")
for pc in mathpic mathpic-widgets; do
  if [ ! -f "$pc_dir/$pc.pc" ]; then
    fail "$pc.pc is not installed"
    continue
  fi
  shown=$(PKG_CONFIG_PATH=$pc_dir pkg-config --modversion "$pc" 2>&1)
  [ "$shown" = "$version" ] || fail "pkg-config says $pc is '$shown', not $version"
done

if ! CXX=$cxx bash "$here/check_consumer.sh" "$prefix" "$linkage" >"$work/consumer.log" 2>&1; then
  cat "$work/consumer.log"
  fail "a default consumer does not build against the installed package"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "installed tree in order"

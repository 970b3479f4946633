#!/usr/bin/env bash
# Installs a build into a temporary prefix and imports the Python package from there alone:
# it must sit in <prefix>/lib/python3/dist-packages, draw, and name no path of the build tree.
# Over a shared build the module needs libmathpic and loads the one installed beside it.
#   check_installed.sh BUILD_DIR PYTHON [shared|static]
set -uo pipefail
build=$(cd "$1" && pwd) python=$2 linkage=${3:-shared}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
package=$prefix/lib/python3/dist-packages/mathpic
status=0
[ -f "$package/__init__.py" ] || { echo "FAIL: $package/__init__.py is not installed"; status=1; }
if readelf -d "$package"/_mathpic*.so | grep -E 'R(UN)?PATH' | grep -q "$build"; then
  echo "FAIL: the installed module looks for libraries in the build tree"
  status=1
fi
needed=$(readelf -d "$package"/_mathpic*.so)
if [ "$linkage" = shared ] && ! grep -q '(NEEDED).*\[libmathpic\.so\.' <<<"$needed"; then
  echo "FAIL: the installed module does not link the shared libmathpic"
  status=1
fi
cd "$work" || exit 1
# The libraries the interpreter has mapped once the module drew: libmathpic from the prefix
# alone (its real file), or none at all beside a static build.
if ! env -u PYTHONPATH -u LD_LIBRARY_PATH PYTHONNOUSERSITE=1 QT_QPA_PLATFORM=offscreen "$python" -c "
import os, sys
sys.path.insert(0, '$prefix/lib/python3/dist-packages')
import mathpic
assert mathpic.__file__.startswith('$package'), mathpic.__file__
assert mathpic.render('x^2')[:4] == b'\x89PNG'
with open('/proc/self/maps') as maps:
    loaded = {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}
core = {path for path in loaded if os.path.basename(path).startswith('libmathpic.so')}
if '$linkage' == 'shared':
    prefix = os.path.realpath('$prefix')
    assert core and all(os.path.realpath(p).startswith(prefix + '/') for p in core), core
else:
    assert not core, core
"; then
  echo "FAIL: the installed package does not import, draw, or take libmathpic from the prefix"
  status=1
fi
exit $status

#!/usr/bin/env bash
# Installs a build into a temporary prefix and imports the Python package from there alone:
# it must sit in <prefix>/lib/python3/dist-packages, draw, and name no path of the build tree.
#   check_installed.sh BUILD_DIR PYTHON
set -uo pipefail
build=$(cd "$1" && pwd) python=$2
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
cd "$work" || exit 1
if ! env -u PYTHONPATH PYTHONNOUSERSITE=1 QT_QPA_PLATFORM=offscreen "$python" -c "
import sys
sys.path.insert(0, '$prefix/lib/python3/dist-packages')
import mathpic
assert mathpic.__file__.startswith('$package'), mathpic.__file__
assert mathpic.render('x^2')[:4] == b'\x89PNG'
"; then
  echo "FAIL: the installed package does not import or draw"
  status=1
fi
exit $status

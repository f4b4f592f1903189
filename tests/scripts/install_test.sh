#!/usr/bin/env bash
# cmake --install into a temporary prefix: every program in bin, the README
# and the examples in share/doc/lppack; the installed programs carry the
# package's version, lpstart and lpplot answer --version, and the example
# pipeline runs on the installed programs.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build="$1"
src="$2"
version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for f in bin/lpread bin/lpstart bin/lpsolve bin/lprhs bin/lpobj bin/lpplot \
  share/doc/lppack/README.md share/doc/lppack/README.ru.md share/doc/lppack/examples/PLAN.MPS \
  share/doc/lppack/examples/FIRST-MODEL.ru.md share/man/man1/lprun.1 share/man/man1/lppack.1; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; fail=1; }
done
for p in lpread lpstart lpsolve lprhs lpobj lpplot; do
  [ -x "$work/prefix/bin/$p" ] || { echo "not executable: $p"; fail=1; continue; }
  grep -qaF "@(#) lppack $version" "$work/prefix/bin/$p" || { echo "$p: no version"; fail=1; }
done
for p in lpstart lpplot; do
  got="$("$work/prefix/bin/$p" --version)"
  [ "$got" = "$p (lppack) $version" ] || { echo "$p --version: $got"; fail=1; }
done
# lprun, when it is built, is installed with the others and names the version.
if [ -n "$(find "$build" -type f -name lprun -perm -u+x | head -n 1)" ]; then
  [ -x "$work/prefix/bin/lprun" ] || { echo "not installed: bin/lprun"; fail=1; }
  "$work/prefix/bin/lprun" --version | grep -qF "$version" || { echo "lprun --version"; fail=1; }
fi
# Each dialogue program's manual page is the package's page; man finds
# them all under the prefix.
for p in lpread lpstart lpsolve lprhs lpobj lpplot; do
  [ "$(cat "$work/prefix/share/man/man1/$p.1" 2>/dev/null)" = ".so man1/lppack.1" ] ||
    { echo "share/man/man1/$p.1 is not the package's page"; fail=1; }
  if command -v man >/dev/null; then
    MANPATH="$work/prefix/share/man" man -w "$p" 2>/dev/null | grep -qE "/man1/($p|lppack)\.1" ||
      { echo "man does not find $p"; fail=1; }
  fi
done
# The PuLP solver class in the site directory of the prefix, importable from there.
module="$(find "$work/prefix" -name lppack_pulp.py | head -n 1)"
if [ -z "$module" ]; then
  echo "not installed: lppack_pulp.py"; fail=1
elif ! PYTHONPATH="$(dirname "$module")" python3 -c 'import lppack_pulp' 2>/dev/null &&
  python3 -c 'import pulp' 2>/dev/null; then
  echo "the installed lppack_pulp.py does not import"; fail=1
fi
# On PATH, the installed programs run the example.
mkdir "$work/run"
if ! PATH="$work/prefix/bin:$PATH" LP_BIN="$work/prefix/bin" "$src/scripts/example" "$work/run" \
  > "$work/example.log" 2>&1; then
  echo "the example failed on the installed programs"; cat "$work/example.log"; fail=1
fi
[ -s "$work/run/RLPOUT.SVG" ] || { echo "no picture from the installed programs"; fail=1; }
exit "$fail"

#!/usr/bin/env bash
# scripts/example with LP_BIN given relative to the directory it is started
# in: the whole pipeline runs and leaves its files; a directory without the
# programs ends the run with an error, not with a success.
#   example_test.sh EXAMPLE_SCRIPT BUILD_DIR CASE
set -euo pipefail
example="$1"
build="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/start/empty"
cd "$work/start"
rel="$(realpath --relative-to=. "$build")"
fail=0
case "$3" in
  relative_bin)
    status=0
    LP_BIN="$rel" "$example" run > out.txt 2>&1 || status=$?
    [ "$status" = 0 ] || { echo "exit status $status"; fail=1; }
    for f in PLAN.LSS PLAN.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT RLPOUT.DAT PLPOUT.DAT \
      RLPOUT.SVG PLPOUT.SVG LPOUT.SVG; do
      [ -s "run/$f" ] || { echo "run/$f missing"; fail=1; }
    done
    [ "$(grep -c '^ (exit status 0)$' out.txt)" = 8 ] || { echo "not 8 normal ends"; fail=1; }
    grep -qx "All files are in $work/start/run" out.txt || { echo "no closing line"; fail=1; } ;;
  programs_missing)
    status=0
    LP_BIN=empty "$example" run > out.txt 2>&1 || status=$?
    [ "$status" = 1 ] || { echo "exit status $status, expected 1"; fail=1; }
    grep -q "example: lpread not found in $work/start/empty" out.txt ||
      { echo "no message"; fail=1; } ;;
  no_directory)
    status=0
    LP_BIN=nowhere "$example" run > out.txt 2>&1 || status=$?
    [ "$status" = 2 ] || { echo "exit status $status, expected 2"; fail=1; }
    grep -qx "example: LP_BIN=nowhere is no directory" out.txt || { echo "no message"; fail=1; } ;;
  *) echo "no case $3"; exit 2 ;;
esac
if [ "$fail" != 0 ]; then echo "--- output:"; cat out.txt; exit 1; fi

#!/usr/bin/env bash
# A manual page: mandoc -Tlint finds no warning or error in it, and man -l
# renders it with its name and every section heading.
#   man_test.sh PAGE
set -euo pipefail
page="$1"
fail=0
# (mandoc also notes a stale whatis database of the machine; that is no
# fault of the page)
lint="$(mandoc -Tlint -W warning "$page" 2>&1 | grep -v 'mandoc.db' || true)"
if [ -n "$lint" ]; then
  echo "mandoc -Tlint: $lint"; fail=1
fi
text="$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)"
name="$(sed -n 's/^\.Dt \([A-Z]*\) 1$/\1/p' "$page")"
[ -n "$name" ] || { echo "no .Dt in $page"; exit 1; }
grep -q "^$name(1)" <<<"$text" || { echo "man -l: no heading $name(1)"; fail=1; }
while read -r heading; do
  grep -qx "$heading" <<<"$text" || { echo "man -l: no section $heading"; fail=1; }
done < <(sed -n 's/^\.Sh //p' "$page")
exit "$fail"

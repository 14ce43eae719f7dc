#!/usr/bin/env bash
# The manual pages render without a warning, and every option a program's --help names is in
# its page (so neither can grow an option the other lacks).  usage: man_test.sh BUILD_DIR
set -euo pipefail
build=$1
status=0
for page in zv17 zv17b zvdat; do
  roff="$build/docs/man/$page.1"
  warnings=$(groff -ww -z -man "$roff" 2>&1)
  [ -z "$warnings" ] || { echo "$page.1: groff: $warnings"; status=1; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$roff" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page.1: man: $warnings"; status=1; }
  case $page in
    zvdat) help=$("$build/tools/zvdat/zvdat" --help) ;;
    *) help=$("$build/src/host/$page" --help) ;;
  esac
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$roff" 2>/dev/null | col -b)
  for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -q -- "$option\b" <<<"$text" || { echo "$page.1 lacks $option, which $page --help names"; status=1; }
  done
  if [ "$page" = zvdat ]; then
    for command in $(sed -n 's/^  zvdat \([a-z]*\) .*/\1/p' <<<"$help"); do
      grep -q "^       $command " <<<"$text" || { echo "zvdat.1 lacks the command $command"; status=1; }
    done
  fi
done
exit $status

#!/usr/bin/env bash
# The manual pages render without a warning, and every option and command a program's --help
# names (zvdat: each command's --help too) is in its page, so the page cannot fall behind.  usage: man_test.sh BUILD_DIR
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
  if [ "$page" = zvdat ]; then
    commands=$(sed -n 's/^  \([a-z0-9]*\)  .*/\1/p' <<<"$help")
    [ -n "$commands" ] || { echo "no commands found in zvdat --help"; status=1; }
    for command in $commands; do
      grep -q "^       $command " <<<"$text" || { echo "zvdat.1 lacks the command $command"; status=1; }
      help+=$'\n'$("$build/tools/zvdat/zvdat" "$command" --help)
    done
  fi
  for option in $(grep -o -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -q -- "$option\b" <<<"$text" || { echo "$page.1 lacks $option, which $page --help names"; status=1; }
  done
done
exit $status

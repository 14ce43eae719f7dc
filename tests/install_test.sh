#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed readers as a new user would:
# HOME and the XDG folders in a temporary place, no --dir. The per-user folder must be created and
# receive the settings, bookmarks and exports; the installed share folder must stay as installed.
# The window host (SDL's dummy driver) must remember its window settings in host.conf and shrug
# off a damaged one.  usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
t=$(mktemp -d)
trap 'chmod -R u+w "$t"; rm -rf "$t"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

DESTDIR="$t/root" cmake --install "$build" --prefix /usr > "$t/install.log"
bin="$t/root/usr/bin" share="$t/root/usr/share/zentravolia17"
for f in "$bin/zv17" "$bin/zv17b" "$bin/zvdat" "$share/ZV17.DAT"; do [ -f "$f" ] || fail "$f not installed"; done
chmod -R a-w "$t/root"  # a write next to the installed archive fails loudly
"$bin/zv17" --version | grep -q '^zv17 (Zentravolia 17) [0-9]' || fail "zv17 --version"

mkdir "$t/home" "$t/work"
cd "$t/work"  # the working directory must stay empty too
export HOME="$t/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
user="$HOME/.local/share/zentravolia17"

# zv17: the first article of the last submenu, exported (P) and bookmarked (Ctrl-F1); then out
# through the closing screen, which saves ZV17.CFG.
cat > zv17.txt <<'SCRIPT'
wait 500
key Space
wait 300
key End
key Up
key Enter
wait 300
key Home
key Enter
wait 500
key p
wait 100
key Ctrl-F1
wait 100
key Esc
wait 300
key Esc
wait 300
key Esc
wait 300
key Enter
wait 100
SCRIPT
"$bin/zv17" --headless --seed 1 --script zv17.txt > zv17.out 2>&1 || { cat zv17.out; fail "zv17 failed"; }
[ -d "$user" ] || fail "the per-user folder $user was not created"
! grep -q 'no ZV17.DAT' zv17.out || fail "the installed archive was not found: $(cat zv17.out)"
[ -s "$user/ZV17.CFG" ] || fail "zv17 wrote no ZV17.CFG into $user: $(ls "$user")"
ls "$user" | grep -q '^ZV17#[0-9]*\.TXT$' || fail "zv17's export is not in $user: $(ls "$user")"

# zv17b with XDG_DATA_HOME set: settings saved from the settings menu, an article exported and
# bookmarked, then Esc out (which writes the bookmarks).
export XDG_DATA_HOME="$t/data"
user="$XDG_DATA_HOME/zentravolia17"
cat > zv17b.txt <<'SCRIPT'
key 0
wait 100
key End
key Up
key Enter
wait 50
key Home
key Down 4
key Enter
wait 50
key End
key Enter
wait 50
key Home
key Enter
wait 50
key p
wait 50
key Ctrl-F1
wait 50
key Esc
wait 50
key Esc
wait 50
SCRIPT
"$bin/zv17b" --headless --script zv17b.txt S N > zv17b.out 2>&1 || { cat zv17b.out; fail "zv17b failed"; }
for f in ZV17B.CFG ZV17.KJL; do [ -s "$user/$f" ] || fail "zv17b wrote no $f into $user: $(ls "$user")"; done
ls "$user" | grep -q '^ZV17#[0-9]*\.TXT$' || fail "zv17b's export is not in $user: $(ls "$user")"
[ "$(ls "$share")" = ZV17.DAT ] || fail "something was written next to the installed archive: $(ls "$share")"
[ "$(ls "$t/work" | sort | tr '\n' ' ')" = "zv17.out zv17.txt zv17b.out zv17b.txt " ] || fail "files in the working directory: $(ls "$t/work")"

# Without a display the reader names the command that reads in this terminal.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin/zv17" --dir "$share" > nodisplay.out 2>&1 && fail "zv17 ran without a display"
grep -qF "to read in this terminal: $bin/zv17b --term --dir $share" nodisplay.out || fail "no terminal command: $(cat nodisplay.out)"
rm nodisplay.out

# Without an installed archive or one of the user's, the reader says where it looked.
HOME="$t/empty" "$build/src/host/zv17" --headless > none.out 2>&1 && fail "zv17 ran without an archive"
grep -q "no ZV17.DAT in $t/data/zentravolia17 and none installed" none.out || fail "no hint without an archive: $(cat none.out)"
rm none.out

# The window host: options remembered, a damaged host.conf warned about and replaced by defaults.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
conf="$HOME/.config/zentravolia17/host.conf"
printf 'wait 200\nquit\n' > quit.txt
"$bin/zv17b" --script quit.txt --scale 3 --fullscreen S N > w1.out 2>&1 || { cat w1.out; fail "zv17b in a window failed"; }
grep -qx 'scale=3' "$conf" && grep -qx 'fullscreen=yes' "$conf" || fail "host.conf does not remember the options: $(cat "$conf")"
"$bin/zv17b" --script quit.txt --no-sound S N > w2.out 2>&1 || { cat w2.out; fail "zv17b in a window failed"; }
grep -qx 'scale=3' "$conf" && grep -qx 'sound=no' "$conf" || fail "host.conf lost a remembered setting: $(cat "$conf")"
printf 'scale=three\n\001\002garbage\n' > "$conf"
"$bin/zv17b" --script quit.txt S N > w3.out 2>&1 || { cat w3.out; fail "zv17b failed on a damaged host.conf"; }
grep -q 'host.conf:1: not understood' w3.out || fail "no warning for a damaged host.conf: $(cat w3.out)"
# An export in the window is announced once, with its folder.
printf 'key Home\nkey Enter\nwait 200\nkey p\nwait 100\nkey p\nwait 100\nquit\n' > export.txt
"$bin/zv17b" --script export.txt S N > w4.out 2>&1 || { cat w4.out; fail "zv17b export in a window failed"; }
[ "$(grep -c "exported to $user/ZV17#" w4.out)" = 1 ] || fail "the export was not announced once: $(cat w4.out)"
echo "install test: passed"

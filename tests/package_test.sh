#!/usr/bin/env bash
# Builds the .deb from a finished build (scripts/package.sh BUILD_DIR) and checks it as Debian's
# tools do: lintian without errors or warnings, the desktop entries and the AppStream metainfo
# valid, and the files an install must have in the package.  usage: package_test.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
status=0
bash "$source_dir/scripts/package.sh" "$build" > "$build/package.log"
deb=$(ls "$build"/package/*.deb)

# lintian leaves its own temporary files behind (mldbm-*): give it a folder of ours.
lintian_tmp=$(mktemp -d "$build/lintian-XXXXXX")
report=$(TMPDIR="$lintian_tmp" lintian --fail-on none "$deb" 2>&1 | grep -v 'running with root privileges' || true)
rm -rf "$lintian_tmp"
if grep -q '^[EW]:' <<<"$report"; then echo "lintian:"; echo "$report"; status=1; fi

root="$build/package/debian/zentravolia17"
desktop-file-validate "$root"/usr/share/applications/*.desktop || status=1
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml > "$build/appstream.log" 2>&1 ||
  { cat "$build/appstream.log"; status=1; }

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in usr/bin/zv17 usr/bin/zv17b usr/bin/zvdat usr/share/zentravolia17/ZV17.DAT \
         usr/share/man/man1/zv17.1.gz usr/share/man/man1/zv17b.1.gz usr/share/man/man1/zvdat.1.gz \
         usr/share/applications/zentravolia17-zv17.desktop usr/share/applications/zentravolia17-zv17b.desktop \
         usr/share/applications/zentravolia17-zv17b-window.desktop \
         usr/share/icons/hicolor/48x48/apps/zentravolia17-zv17.png usr/share/icons/hicolor/256x256/apps/zentravolia17-zv17b.png \
         usr/share/doc/zentravolia17/copyright usr/share/doc/zentravolia17/changelog.gz; do
  grep -qx "./$f" <<<"$contents" || { echo "the package lacks $f"; status=1; }
done
grep -q '^Exec=zv17b --term$' "$root/usr/share/applications/zentravolia17-zv17b.desktop" &&
  grep -q '^Terminal=true$' "$root/usr/share/applications/zentravolia17-zv17b.desktop" || { echo "zv17b's terminal entry"; status=1; }
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; status=1; }
done
exit $status

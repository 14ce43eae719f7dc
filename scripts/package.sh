#!/usr/bin/env bash
# Builds the Debian package of the readers, the toolkit and the sample issue from build/:
# build/package/zentravolia17_VERSION_ARCH.deb. Its dependencies are those of the shared libraries
# the programs link (dpkg-shlibdeps). Set DEBFULLNAME and DEBEMAIL to name the maintainer.
# usage: scripts/package.sh [BUILD_DIR]   (default build/, built first with scripts/build.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
build=${1:-build}
if [ $# -eq 0 ]; then bash scripts/build.sh; fi
name=zentravolia17
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
out="$build/package"
root="$out/debian/zentravolia17"  # where dpkg-shlibdeps expects a package's files
rm -rf "$out"
mkdir -p "$root"
root=$(cd "$root" && pwd)

echo "== installing into $root"
DESTDIR="$root" cmake --install "$build" --prefix /usr --strip > "$out/install.log"
doc="$root/usr/share/doc/$name"
mkdir -p "$doc"
cp dist/copyright "$doc/copyright"
{
  echo "$name ($version) unstable; urgency=medium"
  echo
  echo "  * The readers zv17 and zv17b, the toolkit zvdat and the sample issue."
  echo
  echo " -- ${DEBFULLNAME:-Zentravolia 17 developers} <${DEBEMAIL:-zentravolia17@example.org}>  $(date -R -d "$(sed -n 's/^set(ZV_RELEASE_DATE "\(.*\)").*/\1/p' CMakeLists.txt)")"
} | gzip -9n > "$doc/changelog.gz"
gzip -9n "$root"/usr/share/man/man1/*.1
# Debian's modes whatever the umask: directories 755, files 644, programs 755.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root"/usr/bin/*

echo "== dependencies of the linked shared libraries"
mkdir -p "$root/DEBIAN"  # how dpkg-shlibdeps knows the package's directory
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" > "$out/debian/control"
depends=$(cd "$out" && dpkg-shlibdeps -O debian/$name/usr/bin/* | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
echo "Depends: $depends"

cat > "$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: ${DEBFULLNAME:-Zentravolia 17 developers} <${DEBEMAIL:-zentravolia17@example.org}>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: misc
Priority: optional
Description: readers of issue 17 of the Hungarian disk magazine Zentravolia
 Zentravolia was a Hungarian disk magazine for the PC. This package holds the
 two readers of its issue 17, rebuilt for Linux and faithful to the last pixel:
 zv17, the graphical reader (640x400 in 256 colours, its own fonts, mouse
 cursor and pictures, AdLib music), and zv17b, the text-mode reader, in a
 window or in a terminal. The issue itself comes with them, with zvdat, the
 toolkit that builds an issue's archive and turns its articles into UTF-8, its
 pictures into PNG and its songs into WAV.
CONTROL
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/${name}_${version}_${arch}.deb"
fakeroot dpkg-deb --build --root-owner-group -Zxz "$root" "$deb" > /dev/null
echo "== $deb ($(du -h "$deb" | cut -f1))"

#!/bin/sh
# Installs the built game into a fresh prefix the way a user does and checks what a desktop
# expects there; then builds the Debian package and checks what it depends on.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d /tmp/gridracer-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/gridracer"
desktop-file-validate "$prefix/share/applications/gridracer.desktop"
grep -qx 'Exec=gridracer' "$prefix/share/applications/gridracer.desktop"
# Our id is the plain name, not a reversed domain: AppStream only mentions that.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$prefix/share/metainfo/gridracer.metainfo.xml" >/dev/null
for size in 16 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/gridracer.png"
    # The PNG header's width and height (bytes 16-23, big-endian).
    dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
    expected="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$dims" = "$expected" ] || { echo "$icon is not ${size}x${size}: $dims"; exit 1; }
done

# The game runs from the installed prefix as it does from the build tree.
"$prefix/bin/gridracer" --headless --frames 2 >/dev/null

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/gridracer_*_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-dejavu-core libgl1-mesa-dri libsdl2-2.0-0 libbullet libepoxy0 libcurl4; do
    case "$depends" in *"$needed"*) ;; *) echo "the package does not depend on $needed: $depends"; exit 1 ;; esac
done
dpkg-deb -c "$deb" | grep -q './usr/share/applications/gridracer.desktop'
echo "installed and packaged; the package depends on: $depends"

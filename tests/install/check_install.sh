#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the
# program, its desktop entry, icon and metainfo in their standard places, each
# accepted by Debian's validators, and a .deb made from the same rules that
# carries the same files.
# Usage: check_install.sh BUILD_DIR [CMAKE]
set -euo pipefail
build=$1
cmake=${2:-cmake}
cpack=$(dirname "$cmake")/cpack
[ -x "$cpack" ] || cpack=cpack

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

files=(
  bin/vexilo-pad
  bin/vexilo_replay
  share/applications/vexilo-pad.desktop
  share/icons/hicolor/scalable/apps/vexilo-pad.svg
  share/metainfo/org.example.vexilo.pad.metainfo.xml
)
for f in "${files[@]}"; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/vexilo-pad" ] || fail "bin/vexilo-pad is not executable"

desktop=$prefix/share/applications/vexilo-pad.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.vexilo.pad.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

# The entry starts the installed program and names the installed icon, and
# the metainfo points at the entry.
grep -qx 'Exec=vexilo-pad' "$desktop" || fail "Exec is not the installed program"
grep -qx 'Icon=vexilo-pad' "$desktop" || fail "Icon is not the installed icon"
grep -qx 'StartupWMClass=vexilo-pad' "$desktop" || fail "StartupWMClass is not the window's class"
grep -q '<launchable type="desktop-id">vexilo-pad.desktop</launchable>' \
  "$prefix/share/metainfo/org.example.vexilo.pad.metainfo.xml" || fail "the metainfo launches another entry"
head -c 512 "$prefix/share/icons/hicolor/scalable/apps/vexilo-pad.svg" | grep -q '<svg' || fail "the icon is no SVG"

# The package holds the same files under /usr.
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null) ||
  fail "cpack made no .deb"
deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
[ "$(dpkg-deb -f "$deb" Package)" = vexilo-pad ] || fail "the package is not named vexilo-pad"
contents=$(dpkg-deb --contents "$deb")
for f in "${files[@]}"; do
  grep -q "\./usr/$f\$" <<<"$contents" || fail "the .deb lacks /usr/$f"
done
echo "check_install: installed files and package are valid"

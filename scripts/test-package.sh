#!/bin/bash
# Builds the Debian package from a finished build folder and checks it: the files at their
# places, the dependencies, and the installed program (unpacked into a temporary root) answering
# --version and --help.   Usage: test-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/velbrano-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(ls "$work"/out/velbrano_*.deb)
echo "package: $(basename "$deb")"

fail() { echo "FAIL: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/velbrano ./usr/share/velbrano/dbVelbrano.mdb \
    ./usr/share/applications/velbrano.desktop \
    ./usr/share/icons/hicolor/48x48/apps/velbrano.png \
    ./usr/share/icons/hicolor/128x128/apps/velbrano.png; do
    grep -qx "$path" <<<"$contents" || fail "$path missing from the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6sql6 libqt6printsupport6 libqt6sql6-sqlite libqt6sql6-psql \
    qt6-qpa-plugins fonts-dejavu-core fonts-liberation2; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "dependency $dep missing: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
grep -qx 'Exec=velbrano --cartella-utente' "$root/usr/share/applications/velbrano.desktop" ||
    fail "the menu entry does not start the program in the user's working folder"
grep -q '^Categories=Office;' "$root/usr/share/applications/velbrano.desktop" ||
    fail "the menu entry is not in the office category"

version=$(env -u DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/velbrano" --version)
[ "$version" = "Velbrano $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed: $version"
help=$(env -u DISPLAY "$root/usr/bin/velbrano" --help)
grep -q 'VELBRANO_HOME' <<<"$help" || fail "--help does not name VELBRANO_HOME"
# The installed program takes its template from the package's own folder.
grep -qF "$root/usr/share/velbrano/dbVelbrano.mdb" <<<"$help" ||
    fail "--help does not name the installed template: $help"
echo "package checked"

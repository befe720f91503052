#!/usr/bin/env bash
# The end-to-end test with zerapi-osk as a user gets it: the Debian package is made (cpack), unpacked into
# a scratch root, and the program installed there serves the test's clients.
#   installed-e2e.sh BUILD_DIR WORK_DIR OSK_E2E TEXT_APP SCRIPT [POINTER_TAP]
# Exits 77 (skipped) where the package cannot be made here or the end-to-end test itself skips.
set -euo pipefail
build=$1 work=$2 e2e=$3
shift 3
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is missing"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack could not make the package"
  tail -n 20 "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/package/zerapi-osk_*.deb)
dpkg-deb -x "$deb" "$work/root"
osk="$work/root/usr/bin/zerapi-osk"
[ -x "$osk" ] || { echo "FAIL: the package has no usr/bin/zerapi-osk"; exit 1; }
for f in usr/share/dbus-1/services/sm.puri.OSK0.service usr/share/applications/zerapi-osk.desktop \
  usr/lib/zerapi-keyboard/ZerapiKeyboardKeyboard.bundle/manifest.json; do
  [ -f "$work/root/$f" ] || { echo "FAIL: the package has no $f"; exit 1; }
done
grep -qx "Exec=/usr/bin/zerapi-osk" "$work/root/usr/share/dbus-1/services/sm.puri.OSK0.service" ||
  { echo "FAIL: the D-Bus service file does not start /usr/bin/zerapi-osk"; exit 1; }
echo "installed $(basename "$deb") into $work/root"
"$e2e" "$osk" "$1" "$2" "$work/e2e" "${@:3}"

#!/usr/bin/env bash
# The installer under wine, in a prefix of its own with a display (Xvfb when there is none):
#   installer-test.sh WINE SETUP.EXE PREFIX [TEMPLATE]
# (TEMPLATE: a prefix make-prefix.sh made, which the new prefix copies.)
# It installs silently; the installed program opens a setup given on its command line and
# exits when its window is told to close; the uninstaller leaves no file or key of ours and
# keeps the user's setups and logs.
set -euo pipefail
wine="$1" setup="$2" prefix="$3" template="${4:-}"
wineserver="$(dirname "$wine")/wineserver"
rm -rf "$prefix"
"$(dirname "$0")/make-prefix.sh" "$wine" "$prefix" "$template"
folder="$(mktemp -d)"
display_pid=""
cleanup() {
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
    [[ -n "$display_pid" ]] && kill "$display_pid" 2>/dev/null
    rm -rf "$folder"
}
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    display_pid=$!
    read -r -t 10 -u "$fd" number || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$number"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fail() { echo "installer: $*" >&2; exit 1; }
run() { "$wine" "$@"; "$wineserver" -w; }
windows() { echo "Z:${1//\//\\}"; }

run "$setup" /S '/D=C:\pxc'
installed="$prefix/drive_c/pxc"
for file in pxcconfig.exe pxcctl.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll fonts/EBGaramond12-Regular.otf \
    fonts/LinLibertine_R.otf Uninstall.exe; do
    [[ -f "$installed/$file" ]] || fail "$file was not installed"
done
[[ ! -e "$installed/Qt6Test.dll" && ! -e "$installed/platforms/qoffscreen.dll" ]] ||
    fail "more of Qt was installed than the program loads"
shortcut="$(find "$prefix/drive_c" -path '*Start Menu*' -name 'QR7 Paxmere Programmer 2.lnk')"
[[ -n "$shortcut" ]] || fail "no Start menu entry"
"$wine" reg query 'HKCR\.pxc' /ve | grep -q Vornakel.PxcconfigSetup || fail "no .pxc file type"
"$wine" reg query 'HKCR\Vornakel.PxcconfigSetup\shell\open\command' /ve | grep -qi 'pxcconfig.exe' ||
    fail ".pxc does not open in the program"

# The user's own files: a setup, and the log the run writes.
mkdir -p "$folder/site" "$folder/logs"
site="$folder/site/Zürich.pxc"
cp "$(dirname "$0")/../../fuzz/corpus/setup/labels.pxc" "$site"
PXCCONFIG_NOSPLASH=1 PXCCONFIG_LOG_DIR="$(windows "$folder/logs")" \
    "$wine" 'C:\pxc\pxcconfig.exe' "$(windows "$site")" &
program=$!
for _ in $(seq 60); do
    "$wine" tasklist 2>/dev/null | grep -qi pxcconfig.exe && break
    sleep 0.5
done
sleep 3
"$wine" taskkill /im pxcconfig.exe >/dev/null 2>&1 || fail "the program was not running"
status=0
for _ in $(seq 60); do kill -0 "$program" 2>/dev/null || break; sleep 0.5; done
kill -0 "$program" 2>/dev/null && fail "the program did not exit when told"
wait "$program" || status=$?
[[ "$status" -eq 0 ]] || fail "the program exited with $status"
"$wineserver" -w
grep -rqF "Opened Z:$site" "$folder/logs" || fail "the program did not open $(basename "$site")"

run 'C:\pxc\Uninstall.exe' /S
sleep 1
"$wineserver" -w
[[ ! -e "$installed" ]] || fail "left behind: $(cd "$installed" && find . | head -5)"
[[ -z "$(find "$prefix/drive_c" -path '*Start Menu*' -name 'QR7 Paxmere*')" ]] ||
    fail "the Start menu entry is still there"
! "$wine" reg query 'HKCR\Vornakel.PxcconfigSetup' >/dev/null 2>&1 || fail "the file type is still there"
[[ -f "$site" ]] && grep -rqF "Opened " "$folder/logs" || fail "the user's setup or log went"
echo "installer: installed, ran, uninstalled"

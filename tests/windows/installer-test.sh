#!/usr/bin/env bash
# The installer under wine, in a prefix of its own with a display (Xvfb when there is none):
#   installer-test.sh WINE SETUP.EXE OLDER-SETUP.EXE PREFIX [TEMPLATE]
# (OLDER-SETUP.EXE: the same program as a lower version with one file more, retired.txt;
# TEMPLATE: a prefix make-prefix.sh made, which the new prefix copies.)
# For the current user: the older version installs silently under the user's folders and keys
# only; the newer one replaces it in place (one uninstall entry, the older's own file gone);
# an install over the running program stops before it removes anything; the installed
# program exports a report headless and opens a setup given on its command line; the
# uninstaller leaves no file or key of ours and keeps the user's setups and logs. For all
# users: Program Files and the machine's keys, and the uninstaller removes them.
# Wine runs every program elevated, so /CurrentUser stands for a run without administrator
# rights (which installs for the current user without being asked).
set -euo pipefail
wine="$1" setup="$2" older="$3" prefix="$4" template="${5:-}"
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
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall'
entries() { "$wine" reg query "$1\\$uninstall_key" /s 2>/dev/null | grep -c 'DisplayName.*QR7 Paxmere' || true; }
value() { "$wine" reg query "$1" /v "$2" 2>/dev/null | grep -oP "$2\s+REG_\w+\s+\K.*" | tr -d '\r' || true; }
# A .lnk keeps its paths in UTF-16.
link_text() { strings -a -el "$1"; }

user_dir="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
installed="$user_dir/AppData/Local/Programs/QR7 Paxmere Programmer 2"
program='C:\users\'"$(basename "$user_dir")"'\AppData\Local\Programs\QR7 Paxmere Programmer 2'
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/QR7 Paxmere Programmer 2.lnk"

# For the current user, the older version first.
run "$older" /S /CurrentUser
[[ -f "$installed/retired.txt" ]] || fail "the older version was not installed in $installed"
[[ "$(entries HKCU)" -eq 1 && "$(entries HKLM)" -eq 0 ]] || fail "the uninstall entry is not the user's alone"
[[ -f "$shortcut" ]] || fail "no Start menu entry of the user"
link_text "$shortcut" | grep -x 'C:\\users\\[^\\]*\\Documents' >/dev/null ||
    fail "the Start menu entry does not start in Documents: $(link_text "$shortcut" | tr '\n' ' ')"
"$wine" reg query 'HKCU\Software\Classes\.pxc' /ve | grep Vornakel.PxcconfigSetup >/dev/null ||
    fail "no .pxc file type of the user"
"$wine" reg query 'HKCU\Software\Classes\Vornakel.PxcconfigSetup\shell\open\command' /ve |
    grep -iF "$program\\pxcconfig.exe" >/dev/null || fail ".pxc does not open in the program"
! "$wine" reg query 'HKLM\Software\Classes\Vornakel.PxcconfigSetup' >/dev/null 2>&1 ||
    fail "the file type went to the machine"
[[ "$(value 'HKCU\Environment' Path)" == *"$program"* ]] || fail "pxcctl is not on the user's PATH"

# The newer version over it: in place, one entry, the older's own file gone.
run "$setup" /S /CurrentUser
for file in pxcconfig.exe pxcctl.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll fonts/EBGaramond12-Regular.otf \
    fonts/LinLibertine_R.otf LICENCE.txt licences/LGPL-3.txt fonts/EBGaramond-licence.txt \
    Uninstall.exe; do
    [[ -f "$installed/$file" ]] || fail "$file was not installed"
done
[[ ! -e "$installed/retired.txt" ]] || fail "the older version's file is still there"
[[ ! -e "$installed/Qt6Test.dll" && ! -e "$installed/platforms/qoffscreen.dll" ]] ||
    fail "more of Qt was installed than the program loads"
[[ "$(entries HKCU)" -eq 1 && "$(entries HKLM)" -eq 0 ]] || fail "not one uninstall entry after the upgrade"
version="$(basename "$setup" | grep -oP 'pxcconfig-\K[0-9.]+(?=-win64)')"
[[ "$(value "HKCU\\$uninstall_key\\Vornakel.pxcconfig" DisplayVersion)" == "$version" ]] ||
    fail "the uninstall entry does not name $version"
[[ "$(value 'HKCU\Environment' Path | grep -o 'QR7 Paxmere' | wc -l)" -eq 1 ]] ||
    fail "pxcctl is on the PATH more than once"
"$wine" cmd /c "pxcctl --version" 2>/dev/null | grep "pxcctl $version" >/dev/null ||
    fail "a console does not find pxcctl"
[[ -z "$(find "$start_menu" -iname 'Uninstall*')" ]] || fail "an uninstaller shortcut"
size="$(stat -c %s "$installed/libstdc++-6.dll")"
((size < 4000000)) || fail "libstdc++-6.dll is not stripped ($size bytes)"

# The report from the installed program, with the platform it ships.
mkdir -p "$folder/site" "$folder/logs"
site="$folder/site/Zürich.pxc"
cp "$(dirname "$0")/../../fuzz/corpus/setup/labels.pxc" "$site"
run "$program\\pxcconfig.exe" --export-report "$(windows "$folder/site/report.pdf")" "$(windows "$site")" ||
    fail "--export-report failed"
[[ "$(head -c 4 "$folder/site/report.pdf")" == %PDF ]] || fail "--export-report wrote no PDF"

# The user's own files: a setup, and the log the run writes. While the program runs, an
# install over it stops before it removes a file.
PXCCONFIG_NOSPLASH=1 PXCCONFIG_LOG_DIR="$(windows "$folder/logs")" \
    "$wine" "$program\\pxcconfig.exe" "$(windows "$site")" &
pid=$!
for _ in $(seq 60); do
    grep -rqF "Opened Z:$site" "$folder/logs" 2>/dev/null && break
    sleep 0.5
done
grep -rqF "Opened Z:$site" "$folder/logs" || fail "the program did not open $(basename "$site")"
status=0
"$wine" "$setup" /S /CurrentUser || status=$?
[[ "$status" -eq 3 ]] || fail "an install over the running program ended with $status, not 3"
[[ -f "$installed/Qt6Core.dll" && -f "$installed/fonts/LinLibertine_R.otf" && -f "$installed/pxcctl.exe" ]] ||
    fail "an install over the running program removed files"
"$wine" taskkill /im pxcconfig.exe >/dev/null 2>&1 || fail "the program was not running"
for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && fail "the program did not exit when told"
status=0
wait "$pid" || status=$?
[[ "$status" -eq 0 ]] || fail "the program exited with $status"
"$wineserver" -w

run "$program\\Uninstall.exe" /S
for _ in $(seq 20); do [[ -e "$installed" ]] || break; sleep 0.5; done
"$wineserver" -w
[[ ! -e "$installed" ]] || fail "left behind: $(cd "$installed" && find . | head -5)"
[[ ! -e "$shortcut" ]] || fail "the Start menu entry is still there"
! "$wine" reg query 'HKCU\Software\Classes\Vornakel.PxcconfigSetup' >/dev/null 2>&1 ||
    fail "the file type is still there"
! "$wine" reg query 'HKCU\Software\Classes\.pxc' >/dev/null 2>&1 || fail ".pxc is still there"
[[ "$(entries HKCU)" -eq 0 ]] || fail "the uninstall entry is still there"
[[ "$(value 'HKCU\Environment' Path)" != *"QR7 Paxmere"* ]] || fail "pxcctl is still on the PATH"
[[ -f "$site" ]] && grep -rqF "Opened " "$folder/logs" || fail "the user's setup or log went"

# For all users, as an elevated run installs.
run "$setup" /S
machine="$prefix/drive_c/Program Files/QR7 Paxmere Programmer 2"
[[ -f "$machine/pxcconfig.exe" && "$(entries HKLM)" -eq 1 && "$(entries HKCU)" -eq 0 ]] ||
    fail "no install for all users"
common_shortcut="$(find "$prefix/drive_c/ProgramData" -name 'QR7 Paxmere Programmer 2.lnk')"
[[ -n "$common_shortcut" ]] || fail "no Start menu entry for all users"
link_text "$common_shortcut" | grep -xF '%USERPROFILE%\Documents' >/dev/null ||
    fail "the Start menu entry for all users does not start in each user's Documents"
"$wine" reg query 'HKLM\Software\Classes\Vornakel.PxcconfigSetup' >/dev/null 2>&1 ||
    fail "no .pxc file type for all users"
run 'C:\Program Files\QR7 Paxmere Programmer 2\Uninstall.exe' /S
for _ in $(seq 20); do [[ -e "$machine" ]] || break; sleep 0.5; done
"$wineserver" -w
[[ ! -e "$machine" && "$(entries HKLM)" -eq 0 ]] || fail "the install for all users was left behind"
[[ -z "$(find "$prefix/drive_c/ProgramData" -name 'QR7 Paxmere*')" ]] ||
    fail "the Start menu entry for all users is still there"
[[ "$(value 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' Path)" != *"QR7 Paxmere"* ]] ||
    fail "pxcctl is still on the machine's PATH"
echo "installer: for the user (upgraded, refused over the running program, report), for all users"

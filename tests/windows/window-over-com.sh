#!/usr/bin/env bash
# The window's run on a mapped COM port (with-zcsim-com.sh starts zcsim), with the windows
# platform on a display of its own, then its exported report read back:
#   window-over-com.sh EMULATOR... PROGRAM [arguments ...]
set -euo pipefail
folder="$(mktemp -d)"
display_pid=""
cleanup() {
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
pdf="$folder/report.pdf"
export QT_QPA_PLATFORM=windows PXC_TEST_REPORT_PDF="Z:${pdf//\//\\}"
"$@"
# The report holds the setup's name and what it was saved with (this machine has no font for
# the name's 東京, which the window's title is checked for).
text="$(pdftotext -enc UTF-8 "$pdf" -)"
for label in "Setup name" "Zürich" "Group" "Front desk"; do
    grep -qF "$label" <<<"$text" || { printf 'the report lacks "%s":\n%s\n' "$label" "$text" >&2; exit 1; }
done

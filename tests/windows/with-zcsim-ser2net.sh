#!/usr/bin/env bash
# Runs a program with a simulated Zone Controller behind a real ser2net on the loopback:
#   with-zcsim-ser2net.sh ZCSIM rfc2217|tcp [zcsim options ...] -- PROGRAM [arguments ...]
# zcsim serves a pseudo-terminal, ser2net serves that on a free TCP port in RFC 2217 or raw
# mode; PXC_TEST_COM_PORT names the network port for the program (rfc2217://127.0.0.1:PORT), so
# the scripts written for a COM port run unchanged.
set -euo pipefail
zcsim="$1" mode="$2"
shift 2
options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
done
shift
command -v ser2net >/dev/null || [[ -x /usr/sbin/ser2net ]] ||
    { echo "ser2net is not installed (scripts/packages.txt lists it)" >&2; exit 1; }
folder="$(mktemp -d)"
"$zcsim" --link "$folder/link" "${options[@]}" >/dev/null &
sim=$!
server=""
trap 'kill "$sim" $server 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 100); do [[ -e "$folder/link" ]] && break; sleep 0.05; done
[[ -e "$folder/link" ]] || { echo "zcsim did not start" >&2; exit 1; }

# Whether something listens on the port, from the kernel's table (a probing connection would
# make ser2net take the device for a moment).
listening() {
    local hex
    hex="$(printf '%04X' "$1")"
    awk -v port=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == port { found = 1 }
        END { exit !found }' /proc/net/tcp
}
port=""
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 40000))
    listening "$candidate" || { port="$candidate" && break; }
done
[[ -n "$port" ]] || { echo "no free port" >&2; exit 1; }
accepter="tcp,127.0.0.1,$port"
[[ "$mode" == rfc2217 ]] && accepter="telnet(rfc2217),$accepter"
cat >"$folder/ser2net.yaml" <<CONFIG
connection: &controller
  accepter: $accepter
  connector: serialdev,$folder/link,19200n81,local
CONFIG
"$(command -v ser2net || echo /usr/sbin/ser2net)" -n -d -c "$folder/ser2net.yaml" \
    -P "$folder/ser2net.pid" >"$folder/ser2net.log" 2>&1 &
server=$!
for _ in $(seq 200); do listening "$port" && break; sleep 0.05; done
listening "$port" || { echo "ser2net did not start: $(cat "$folder/ser2net.log")" >&2; exit 1; }
PXC_TEST_COM_PORT="$mode://127.0.0.1:$port" "$@"

#!/usr/bin/env bash
# Checks the program as it is installed, not as it runs from the build tree.
#   check-install.sh tree    BUILD SOURCE   install into a staging folder; check the desktop
#                                           entry, the file type, icon, rule and data, then
#                                           open a setup by "double-click" (gio open)
#   check-install.sh package BUILD SOURCE   build the Debian package; check what it declares
#                                           and holds, then run the program unpacked from it
#   check-install.sh lint    BUILD SOURCE   build the Debian package; put it through lintian
#                                           and appstreamcli
set -euo pipefail

mode="$1"
build="$(cd "$2" && pwd)"
source="$(cd "$3" && pwd)"
# Canonical, since the program finds its data through its own resolved path.
work="$(cd "$(mktemp -d "${TMPDIR:-/tmp}/pxc-install-XXXXXX")" && pwd -P)"
launched=()
cleanup() {
    for pid in "${launched[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect_file() { [[ -f "$1" ]] || fail "missing $1"; }
expect_line() { # file, fixed text
    grep -qF -- "$2" "$1" || fail "$1 lacks \"$2\""
}

# A setup in a folder with a space, as file managers hand them over: one argument, absolute.
setup_in() {
    mkdir -p "$1/Site setups"
    cp "$source/fuzz/corpus/setup/empty-2.0.pxc" "$1/Site setups/north wing.pxc"
    echo "$1/Site setups/north wing.pxc"
}

# Waits until the trace at $1 has a line matching the extended expression $2.
await_trace() {
    local tries=0
    until grep -qE -- "$2" "$1" 2>/dev/null; do
        ((++tries <= 600)) || fail "$3"
        sleep 0.1
    done
}

# Runs "$@" (which starts pxcconfig on SETUP) under strace, offscreen, with its own log
# folder; once the program has opened the setup, its link has started looking for the
# converter and its window handles SIGTERM (start-up is over), closes it like the session
# ending would, then checks it opened the setup, took its splash picture from ROOT's data
# folder and ended with status 0.
run_installed() {
    local root="$1" setup="$2"
    shift 2
    local trace="$work/trace" logs="$work/logs"
    rm -rf "$trace" "$logs"
    mkdir -p "$logs"
    # LeakSanitizer cannot run under a tracer; the sanitizer builds check leaks elsewhere.
    env -u PXCCONFIG_PORT ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        QT_QPA_PLATFORM=offscreen PXCCONFIG_LOG_DIR="$logs" \
        strace -f -q -e trace=openat,rt_sigaction -o "$trace" "$@" &
    local tracer=$!
    launched+=("$tracer")
    await_trace "$trace" "openat\\(.*\"$setup\"" "the installed program did not open $setup"
    local pid
    pid="$(grep -F "\"$setup\"" "$trace" | head -n 1 | cut -d' ' -f1)"
    launched+=("$pid")
    await_trace "$trace" '"/sys/class/tty"' "the installed program's link did not start"
    await_trace "$trace" "^$pid +rt_sigaction\\(SIGTERM, \\{sa_handler=0x" \
        "the installed program did not take over SIGTERM"
    kill -TERM "$pid"
    local tries=0
    while kill -0 "$pid" 2>/dev/null; do
        ((++tries <= 300)) || fail "the installed program did not close on SIGTERM"
        sleep 0.1
    done
    wait "$tracer" || true
    # strace pads the process id to a width, so any run of spaces may follow it.
    grep -qE "^$pid +\+\+\+ exited with 0 \+\+\+" "$trace" || fail "the program did not end with 0"
    grep -E "^$pid +openat\(.*\"$root/usr/share/pxcconfig/splash.png\".* = [0-9]+$" "$trace" \
        >/dev/null || fail "the splash picture was not read from $root/usr/share/pxcconfig"
    local log
    log="$(grep -lF -- "Opened $setup, version 2.0.x.x" "$logs"/*.txt)" ||
        fail "the keystroke log does not record opening $setup"
    echo "ok: opened $setup (logged in $(basename "$log"))"
}

# Renders the manual page $1 as man shows it in 80 columns; any warning of groff's is a failure.
render_page() {
    local page="$1" warnings="$work/man-warnings"
    expect_file "$page"
    MANWIDTH=80 MANROFFOPT=-rHY=0 man --warnings -l "$page" 2>"$warnings" ||
        fail "man -l $page failed: $(cat "$warnings")"
    [[ ! -s "$warnings" ]] || fail "groff warns on $page: $(cat "$warnings")"
}

# The rendered page $1 names every option and environment variable that the program's --help
# ($2) names, and every command of the list under the help's heading $3 (when given).
expect_page_covers() {
    local text="$1" help="$2" heading="${3:-}" word
    while read -r word; do
        grep -qF -- "$word" <<<"$text" || fail "the manual page lacks $word (in --help)"
    done < <(grep -oE -- '(--[a-z][a-z-]*|PXCCONFIG_[A-Z_]+)' <<<"$help" | sort -u)
    [[ -n "$heading" ]] || return 0
    while read -r word; do
        grep -qE -- "^ {7}$word( |\$)" <<<"$text" || fail "the manual page lacks command $word"
    done < <(sed -n "/^$heading/,/^\$/p" <<<"$help" | sed -nE 's/^  ([a-z][a-z-]*)( .*)?$/\1/p')
}

# The programs as installed: they run, man shows their pages (each option and command of their
# --help in it), and bash completes pxcctl's commands.
check_command_line() {
    local root="$1" man1="$1/usr/share/man/man1" text
    [[ "$("$root/usr/bin/pxcctl" --version)" == "pxcctl "* ]] || fail "pxcctl --version"
    text="$(render_page "$man1/pxcctl.1.gz")"
    grep -q "EXIT STATUS" <<<"$text" || fail "man -l pxcctl.1.gz has no EXIT STATUS"
    expect_page_covers "$text" "$("$root/usr/bin/pxcctl" --help)" "Commands:"
    text="$(render_page "$man1/pxcconfig.1.gz")"
    expect_page_covers "$text" "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/pxcconfig" --help)"
    local section
    for section in ENVIRONMENT FILES "EXIT STATUS"; do
        grep -qx "$section" <<<"$text" || fail "pxcconfig.1 has no $section"
    done
    text="$(render_page "$man1/zcsim.1.gz")"
    expect_page_covers "$text" "$("$root/usr/bin/zcsim" --help)" "Commands on standard input"
    local completion="$root/usr/share/bash-completion/completions/pxcctl"
    expect_file "$completion"
    local completed
    completed="$(bash -c 'source "$1"; COMP_WORDS=(pxcctl sh); COMP_CWORD=1; _pxcctl;
        echo "${COMPREPLY[*]}"' _ "$completion")"
    [[ "$completed" == show ]] || fail "bash completes \"pxcctl sh\" as \"$completed\""
    expect_file "$root/usr/share/doc/pxcconfig/pxcctl-json.md"
}

check_tree() {
    local stage="$work/stage"
    DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
    local share="$stage/usr/share"

    local program
    for program in pxcconfig pxcctl zcsim; do
        [[ -x "$stage/usr/bin/$program" ]] || fail "missing bin/$program"
        ! ldd "$stage/usr/bin/$program" | grep -F "not found" || fail "$program misses a library"
    done

    local desktop="$share/applications/pxcconfig.desktop"
    expect_file "$desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
    expect_line "$desktop" "Name=QR7 Paxmere Programmer 2"
    expect_line "$desktop" "Exec=pxcconfig %f"
    expect_line "$desktop" "MimeType=application/x-paxmere-document;"

    local mime="$share/mime/packages/pxcconfig.xml"
    expect_file "$mime"
    xmllint --noout "$mime" || fail "$mime is not well-formed"
    local type='//*[local-name()="mime-type"]'
    [[ "$(xmllint --xpath "string($type/@type)" "$mime")" == application/x-paxmere-document ]] ||
        fail "$mime does not name application/x-paxmere-document"
    [[ "$(xmllint --xpath "string($type/*[local-name()=\"glob\"]/@pattern)" "$mime")" == "*.pxc" ]] ||
        fail "$mime does not claim *.pxc"
    [[ "$(xmllint --xpath "string($type/*[local-name()=\"comment\"])" "$mime")" == "Paxmere Document" ]] ||
        fail "$mime does not describe the type as Paxmere Document"

    local icon size
    for icon in apps/pxcconfig.png mimetypes/application-x-paxmere-document.png; do
        expect_file "$share/icons/hicolor/64x64/$icon"
        # The PNG header's width and height must match the theme folder.
        size="$(od -An -tu1 -j16 -N8 "$share/icons/hicolor/64x64/$icon" | tr -s ' ')"
        [[ "$size" == " 0 0 0 64 0 0 0 64" ]] || fail "$icon is not 64 x 64 ($size)"
    done

    # The help pages the build wrote from the user's guide, with their pictures.
    local page
    for page in "$build"/help/*.html "$build"/help/*.png; do
        cmp -s "$page" "$share/pxcconfig/help/$(basename "$page")" ||
            fail "help page $(basename "$page") not installed"
    done
    [[ -f "$share/pxcconfig/help/connecting.html" ]] || fail "no help page on connecting"
    cmp -s "$source/res/splash.png" "$share/pxcconfig/splash.png" || fail "splash not installed"

    check_command_line "$stage"

    local rule="$stage/usr/lib/udev/rules.d/60-pxcconfig-ftdi.rules"
    expect_file "$rule"
    expect_line "$rule" 'ATTRS{idVendor}=="0403"'
    expect_line "$rule" 'GROUP="dialout"'

    # What a file manager consults on a double-click: the MIME database and the desktop
    # entries of XDG_DATA_DIRS, with nothing of the user's own in the way, and the program on
    # the PATH (an entry whose program is not there is ignored).
    export PATH="$stage/usr/bin:$PATH"
    export XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/home/data"
    export XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config-dirs"
    update-mime-database "$share/mime"
    expect_line "$share/mime/globs2" "application/x-paxmere-document:*.pxc"
    update-desktop-database "$share/applications"
    expect_line "$share/applications/mimeinfo.cache" \
        "application/x-paxmere-document=pxcconfig.desktop;"
    local handlers
    handlers="$(gio mime application/x-paxmere-document)"
    [[ "$handlers" == "Default application for "*": pxcconfig.desktop"$'\n'* ]] ||
        fail "pxcconfig is not the default application for .pxc files: $handlers"

    local setup
    setup="$(setup_in "$work")"
    run_installed "$stage" "$setup" gio open "$setup"
}

# What Debian and the software centres check of a package: lintian says nothing (no error, no
# warning), the metadata and the desktop entry it launches validate together, and the
# changelog's and the metadata's newest release are the package's version.
check_platform_checks() {
    local deb="$1" root="$2" said
    # Its notes on standard error (as root it says it should not run as root) are no finding.
    said="$(lintian "$deb" 2>"$work/lintian-notes")" ||
        fail "lintian failed on $deb: $said $(cat "$work/lintian-notes")"
    [[ -z "$said" ]] || fail "lintian reports on $deb:"$'\n'"$said"
    said="$(appstreamcli validate-tree --no-net "$root" 2>&1)" ||
        fail "appstreamcli refused the package's metadata:"$'\n'"$said"

    local metainfo version
    metainfo="$(compgen -G "$root/usr/share/metainfo/*.metainfo.xml")" ||
        fail "the package has no AppStream metadata"
    [[ "$metainfo" != *$'\n'* ]] || fail "the package has more than one metadata file"
    version="$(dpkg-deb -f "$deb" Version)"
    zcat "$root/usr/share/doc/pxcconfig/changelog.gz" >"$work/changelog"
    [[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" == "$version" ]] ||
        fail "the changelog's newest entry is not version $version"
    [[ "$(xmllint --xpath 'string(//release[1]/@version)' "$metainfo")" == "$version" ]] ||
        fail "the metadata's newest release is not version $version"
    [[ "$(xmllint --xpath 'string(//provides/mediatype)' "$metainfo")" == \
        "$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' \
            "$root/usr/share/mime/packages/pxcconfig.xml")" ]] ||
        fail "the metadata does not provide the package's file type"
}

# Builds the Debian package and prints its path.
build_package() {
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
    ls "$work"/package/pxcconfig_*.deb
}

check_lint() {
    local deb root="$work/root"
    deb="$(build_package)"
    dpkg-deb -x "$deb" "$root"
    check_platform_checks "$deb" "$root"
}

check_package() {
    local deb
    deb="$(build_package)"
    [[ "$(dpkg-deb -f "$deb" Package)" == pxcconfig ]] || fail "package name"
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    local needed
    for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins \
        fonts-ebgaramond fonts-linuxlibertine; do
        [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
    done

    local contents="$work/contents"
    dpkg-deb -c "$deb" | awk '{print $NF}' >"$contents"
    local path
    for path in ./usr/bin/pxcconfig ./usr/bin/pxcctl ./usr/bin/zcsim \
        ./usr/share/man/man1/pxcconfig.1.gz ./usr/share/man/man1/pxcctl.1.gz \
        ./usr/share/man/man1/zcsim.1.gz ./usr/share/bash-completion/completions/pxcctl \
        ./usr/share/zsh/vendor-completions/_pxcctl \
        ./usr/share/doc/pxcconfig/copyright ./usr/share/doc/pxcconfig/changelog.gz \
        ./usr/share/applications/pxcconfig.desktop \
        ./usr/share/mime/packages/pxcconfig.xml ./usr/share/icons/hicolor/64x64/apps/pxcconfig.png \
        ./usr/share/pxcconfig/splash.png ./usr/share/pxcconfig/help/index.html ./usr/share/pxcconfig/help/connecting.html \
        ./usr/lib/udev/rules.d/60-pxcconfig-ftdi.rules; do
        grep -qxF "$path" "$contents" || fail "the package lacks $path"
    done
    dpkg-deb -e "$deb" "$work/control"
    [[ -x "$work/control/postinst" ]] || fail "postinst is not executable"

    # The dependencies resolve against this system's packages as they would on installing.
    apt-get install -s -q "$deb" | grep "^Inst pxcconfig " >/dev/null ||
        fail "apt-get would not install $deb"

    local root="$work/root"
    dpkg-deb -x "$deb" "$root"
    check_command_line "$root"
    local setup
    setup="$(setup_in "$work")"
    run_installed "$root" "$setup" "$root/usr/bin/pxcconfig" "$setup"
}

case "$mode" in
tree) check_tree ;;
package) check_package ;;
lint) check_lint ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"

#!/usr/bin/env bash
# The installed application, as the desktop, man, the software centre and Debian's own
# checks find it.
#   package_test.sh deb BUILD_DIR VERSION SOURCE_DIR   builds the .deb, unpacks it and checks it
#   package_test.sh lintian BUILD_DIR PACKAGED         lintian --pedantic on the .deb
#   package_test.sh root BUILD_DIR VERSION PACKAGED    installs the .deb into a clean Debian 12
#                                                      root (mmdebstrap) and runs the programs
#   package_test.sh desktop FILE            desktop-file-validate
#   package_test.sh metainfo FILE           appstreamcli validate --no-net --pedantic
#   package_test.sh service FILE PROGRAM    systemd-analyze verify on the user unit, its
#                                           zelvar-ctl the built PROGRAM
#   package_test.sh manpages DIR            groff -man -ww -z on each page: no warning
# PACKAGED is "release" for a build the package is made from (hardened, no sanitizers),
# else why the build is not one. Exit code 77: skipped, with the reason on stdout.
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; failed=1; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed (package $2; make deps installs it)"; }
failed=0

case "$1" in
desktop)
    need desktop-file-validate desktop-file-utils
    desktop-file-validate "$2"
    exit
    ;;
metainfo)
    need appstreamcli appstream
    report=$(appstreamcli validate --no-net --pedantic --explain "$2") || { echo "$report"; exit 1; }
    echo "$report"
    # Every remark is ours to mend, but for one: the id's domain is the reserved TLD
    # .example until the project has a domain of its own, and the validator does not know it.
    remarks=$(grep -E '^[EWIP]: ' <<<"$report" | grep -v ' cid-maybe-not-rdns example\.' || true)
    [ -z "$remarks" ] || { echo "FAILED: the validator remarks on our metainfo:"; echo "$remarks"; exit 1; }
    exit
    ;;
service)
    need systemd-analyze systemd
    # The unit as installed, its program the one just built (systemd looks a bare name
    # up in its own path, where no zelvar-ctl may be installed yet).
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    sed "s|^ExecStart=zelvar-ctl |ExecStart=$3 |" "$2" >"$dir/zelvar-monitor.service"
    grep -q "^ExecStart=$3 monitor --json " "$dir/zelvar-monitor.service" || { echo "FAILED: ExecStart is not zelvar-ctl monitor --json"; exit 1; }
    # A user manager's runtime folder of its own; the man page it names is checked with
    # the package, where it is installed.
    chmod 700 "$dir"
    report=$(XDG_RUNTIME_DIR=$dir systemd-analyze --user --man=no verify "$dir/zelvar-monitor.service" 2>&1) ||
        { echo "$report"; echo "FAILED: systemd-analyze verify"; exit 1; }
    # Remarks on the unit itself fail it; those on the machine's own units do not.
    remarks=$(grep -F 'zelvar-monitor.service' <<<"$report" || true)
    [ -z "$remarks" ] || { echo "$report"; echo "FAILED: systemd-analyze remarks on the unit"; exit 1; }
    echo "zelvar-monitor.service verifies"
    exit
    ;;
manpages)
    need groff groff
    for page in "$2"/*.1; do
        # -k: the page's UTF-8 read as man reads it (preconv).
        warnings=$(groff -k -man -ww -z "$page" 2>&1) || { echo "$warnings"; echo "FAILED: groff on $page"; exit 1; }
        [ -z "$warnings" ] || { echo "$warnings"; echo "FAILED: $page renders with warnings"; exit 1; }
    done
    echo "the man pages render without a warning"
    exit
    ;;
deb | lintian | root) ;;
*) echo "usage: $0 deb|lintian|root|desktop|metainfo|service|manpages ..."; exit 2 ;;
esac

build=$2
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The package, built as `make package` builds it, but into a directory of its own.
build_deb() {
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; fail "cpack"; exit 1; }
    deb=$(ls "$tmp"/out/*.deb)
}

# A clean Debian 12 root with the package's dependencies and man-db, made by mmdebstrap
# once and kept in the build directory (made again when the dependencies change); each
# run unpacks it afresh, installs the .deb into it and runs the programs there.
run_root_test() {
    local cache=$build/package-root depends
    depends=$(dpkg-deb -f "$deb" Depends)
    mkdir -p "$cache"
    exec 9>"$cache/lock"
    flock 9
    if [ ! -f "$cache/debian12.tar" ] || [ "$(cat "$cache/debian12.depends" 2>/dev/null)" != "$depends" ]; then
        echo "making the Debian 12 root (kept in $cache)"
        # The package pulls in its dependencies and is taken out again.
        if ! mmdebstrap --variant=apt --format=tar --include=man-db --include="$deb" \
            --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
            --customize-hook='chroot "$1" dpkg --purge zelvar-panel' \
            bookworm "$cache/debian12.tar.new" "${sources[@]}" >"$tmp/mmdebstrap.log" 2>&1; then
            rm -f "$cache/debian12.tar.new"
            if grep -qE 'unmet dependencies|Unable to correct problems|Unable to locate package' "$tmp/mmdebstrap.log"; then
                cat "$tmp/mmdebstrap.log"
                echo "FAILED: the package's dependencies cannot be installed on Debian 12"
                exit 1
            fi
            if grep -qE 'Could not resolve|Temporary failure|Failed to fetch|Could not connect|Unable to connect' \
                "$tmp/mmdebstrap.log"; then
                skip "the Debian package registry cannot be reached: $(grep -m1 -E 'Could not|Failed|Unable|Temporary' "$tmp/mmdebstrap.log")"
            fi
            if grep -qE 'mount|chroot|Operation not permitted|Permission denied' "$tmp/mmdebstrap.log"; then
                skip "mmdebstrap cannot make a root here: $(grep -m1 -E 'mount|chroot|not permitted|denied' "$tmp/mmdebstrap.log")"
            fi
            cat "$tmp/mmdebstrap.log"
            echo "FAILED: mmdebstrap"
            exit 1
        fi
        mv "$cache/debian12.tar.new" "$cache/debian12.tar"
        echo "$depends" >"$cache/debian12.depends"
    fi
    local root=$tmp/root
    mkdir "$root"
    tar -C "$root" -xf "$cache/debian12.tar"
    flock -u 9
    in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
    # Run in the root: "NAME ARGS..." -> $out, $err, $code
    run() { code=0; in_root "$@" >"$tmp/run.out" 2>"$tmp/run.err" || code=$?; out=$(cat "$tmp/run.out"); err=$(cat "$tmp/run.err"); }

    cp "$deb" "$root/tmp/package.deb"
    run dpkg -i /tmp/package.deb
    [ "$code" = 0 ] || { echo "$out"; echo "$err"; echo "FAILED: dpkg -i in the Debian 12 root (exit $code)"; exit 1; }
    [ -z "$err" ] || { echo "$err"; fail "dpkg -i says something on stderr"; }

    run zelvar-panel --version
    [ "$code:$out" = "0:zelvar-panel $version" ] || fail "zelvar-panel --version: exit $code, '$out' '$err'"
    run zelvar-sim --version
    [ "$code:$out" = "0:zelvar-sim $version" ] || fail "zelvar-sim --version: exit $code, '$out' '$err'"
    run zelvar-panel --help
    [ "$code" = 0 ] && [[ $out == "Usage: zelvar-panel [options]"* ]] || fail "zelvar-panel --help: exit $code, '$out' '$err'"
    # No display server in the root: the one named cannot be reached.
    run env DISPLAY=:99 zelvar-panel --no-such-option
    [ "$code" = 2 ] && [ -z "$out" ] && [[ $err == *"Unknown option 'no-such-option'"*"Usage: zelvar-panel [options]"* ]] ||
        fail "zelvar-panel --no-such-option: exit $code, '$out' '$err'"
    for page in zelvar-panel zelvar-sim; do
        run env MANWIDTH=80 man "$page"
        [ "$code" = 0 ] && [ -z "$err" ] && [[ $out == *"NAME"*"$page - "* ]] || fail "man $page: exit $code, '$err'"
    done

    # The package goes as cleanly as it came.
    run dpkg --purge zelvar-panel
    [ "$code" = 0 ] && [ -z "$err" ] || fail "dpkg --purge: exit $code, '$err'"
    for f in usr/bin/zelvar-panel usr/share/zelvar-panel usr/share/doc/zelvar-panel; do
        [ ! -e "$root/$f" ] || fail "$f is left after dpkg --purge"
    done
    [ "$failed" = 0 ] && echo "$(basename "$deb") installs into a clean Debian 12 root and runs there"
    exit "$failed"
}

case "$1" in
lintian)
    packaged=$3
    need lintian lintian
    [ "$packaged" = release ] || skip "this build is not one the package is made from: $packaged"
    build_deb
    # No error, warning or info; pedantic and experimental remarks, and the overrides
    # with their reasons ("O:"), are shown.
    status=0
    lintian --pedantic --display-info --display-experimental --show-overrides "$deb" >"$tmp/lintian.log" 2>&1 ||
        status=$?
    grep -v '^running with root privileges is not recommended!$' "$tmp/lintian.log" || true
    [ "$status" = 0 ] || { echo "FAILED: lintian (exit $status)"; exit 1; }
    ! grep -qE '^[EWI]: ' "$tmp/lintian.log" || { echo "FAILED: lintian finds errors, warnings or infos"; exit 1; }
    echo "lintian: $(basename "$deb") passes"
    exit
    ;;
root)
    version=$3 packaged=$4
    need mmdebstrap mmdebstrap
    [ "$packaged" = release ] || skip "this build is not one the package is made from: $packaged"
    [ "$(id -u)" = 0 ] || skip "installing into a Debian 12 root needs root (mmdebstrap's root mode, chroot)"
    # The root is made from the machine's own apt sources: they must be Debian 12's.
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ "$codename" = bookworm ] || skip "the machine's apt sources are not Debian 12's (VERSION_CODENAME=$codename)"
    sources=()
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -s "$f" ] && sources+=("$f")
    done
    [ "${#sources[@]}" -gt 0 ] || skip "no apt sources in /etc/apt/sources.list*"
    build_deb
    run_root_test
    exit
    ;;
esac

version=$3 source=$4
need file file
need man man-db
# 1. The package and its control fields.
build_deb
[ "$(dpkg-deb -f "$deb" Package)" = zelvar-panel ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6charts6 libasound2 libjack; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# 2. Unpacked into a throw-away root: every file where it is looked for.
root=$tmp/root
dpkg-deb -x "$deb" "$root"
[ -f "$root/usr/share/bash-completion/completions/zelvar-ctl" ] || fail "no bash completion for zelvar-ctl"
[ -f "$root/usr/share/zsh/vendor-completions/_zelvar-ctl" ] || fail "no zsh completion for zelvar-ctl"
[ -f "$root/usr/lib/systemd/user/zelvar-monitor.service" ] || fail "no systemd user unit zelvar-monitor.service"
for f in usr/bin/zelvar-panel usr/bin/zelvar-ctl usr/bin/zelvar-sim; do
    [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
desktop=$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null) || fail "no desktop file in usr/share/applications"
id=$(basename "$desktop" .desktop)
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[ "$(key Name)" = "zelvar HD Panel" ] || fail "menu name: '$(key Name)'"
[[ ";$(key Categories)" == *";Qt;"* ]] || fail "the desktop file's categories lack Qt: $(key Categories)"
exec_program=$(key Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not in usr/bin"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg" ] ||
    fail "Icon=$(key Icon) is not in the hicolor theme (usr/share/icons/hicolor/scalable/apps)"
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
    grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo has no default screenshot"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo names no GPL-3.0-or-later"
    # The screenshots it names are the ones scripts/screenshots.sh makes.
    for image in $(sed -n 's|.*<image[^>]*>[^<]*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
        [ -f "$source/docs/screenshots/$image" ] || fail "metainfo names $image, which is not in docs/screenshots"
    done
else
    fail "no metainfo at usr/share/metainfo/$id.metainfo.xml"
fi
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop file"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$metainfo" >"$tmp/as.log" || { cat "$tmp/as.log"; fail "metainfo"; }; fi

# 3. The man pages read cleanly and name the options and the data directory.
for page in zelvar-panel zelvar-ctl zelvar-sim; do
    file=$root/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || { fail "no man page $page"; continue; }
    text=$(MANWIDTH=80 man --warnings -l "$file" 2>"$tmp/man.err") || fail "man $page"
    [ -s "$tmp/man.err" ] && { cat "$tmp/man.err"; fail "man $page warns"; }
    [[ $text == *"$page"* ]] || fail "man $page does not name itself"
done
panel_page=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/zelvar-panel.1.gz" 2>/dev/null)
for word in --backend --firmware-image ZELVAR_MIDI /usr/share/zelvar-panel/ZF0301.dat "$version"; do
    [[ $panel_page == *"$word"* ]] || fail "man zelvar-panel does not mention $word"
done

# Every option a program's --help lists is in its man page.
for page in zelvar-panel zelvar-ctl zelvar-sim; do
    text=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)
    for option in $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$page" --help |
                        grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [[ $text == *"$option"* ]] || fail "man $page does not mention $option, which $page --help lists"
    done
done

# 4. The documentation: the licence terms (the text itself is the system's), the Debian
# changelog with this version on top, where the firmware image goes.
doc=$root/usr/share/doc/zelvar-panel
grep -q '^License: GPL-3+$' "$doc/copyright" 2>/dev/null || fail "no GPL-3+ in usr/share/doc/zelvar-panel/copyright"
grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright" 2>/dev/null || fail "the copyright file does not point at the GPL-3 text"
if zcat "$doc/changelog.gz" >"$tmp/changelog" 2>/dev/null; then
    top=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)
    [ "$top" = "$version" ] || fail "the changelog's latest version is $top, not $version"
else
    fail "no usr/share/doc/zelvar-panel/changelog.gz"
fi
grep -q ZF0301.dat "$doc/README.firmware" 2>/dev/null || fail "no README.firmware saying where the image goes"

# 5. The data directory is there with the window's translations, which the panel looks for
# beside its bin directory, and Qt's own are recommended; no firmware image ships.
[ -d "$root/usr/share/zelvar-panel" ] || fail "no data directory usr/share/zelvar-panel"
[ -s "$root/usr/share/zelvar-panel/translations/zelvar-panel_de.qm" ] ||
    fail "no German translation usr/share/zelvar-panel/translations/zelvar-panel_de.qm"
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] ||
    fail "Recommends lacks qt6-translations-l10n (Qt's own translations): $(dpkg-deb -f "$deb" Recommends)"
images=$(find "$root" -iname '*.dat' -o -iname '*.bin' -o -iname '*.hex' | sed "s|$root/||")
[ -z "$images" ] || fail "the package ships a firmware image: $images"

# 6. The packaged programs answer from their installed place, without a display.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/zelvar-panel" --version) ||
    fail "packaged zelvar-panel --version exits with $?"
[ "$answer" = "zelvar-panel $version" ] || fail "packaged zelvar-panel --version says '$answer'"
"$root/usr/bin/zelvar-sim" --help >/dev/null || fail "packaged zelvar-sim --help exits with $?"
answer=$("$root/usr/bin/zelvar-sim" --version) || fail "packaged zelvar-sim --version exits with $?"
[ "$answer" = "zelvar-sim $version" ] || fail "packaged zelvar-sim --version says '$answer'"
# zelvar-ctl's commands, as its --help lists them, are each in its man page, and it needs no
# window system.
answer=$("$root/usr/bin/zelvar-ctl" --version) || fail "packaged zelvar-ctl --version exits with $?"
[ "$answer" = "zelvar-ctl $version" ] || fail "packaged zelvar-ctl --version says '$answer'"
ctl_page=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/zelvar-ctl.1.gz" 2>/dev/null)
for command in $("$root/usr/bin/zelvar-ctl" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -qE "^ +$command( |\$)" <<<"$ctl_page" || fail "man zelvar-ctl has no entry for $command, which zelvar-ctl --help lists"
done
if ldd "$root/usr/bin/zelvar-ctl" | grep -qE 'libQt6(Gui|Widgets)'; then fail "zelvar-ctl links a window system library"; fi

[ "$failed" = 0 ] && echo "package $(basename "$deb") checked"
exit "$failed"

#!/usr/bin/env bash
# The installed application, as the desktop, man and the software centre find it.
#   package_test.sh deb BUILD_DIR VERSION SOURCE_DIR   builds the .deb, unpacks it and checks it
#   package_test.sh desktop FILE            desktop-file-validate
#   package_test.sh metainfo FILE           appstreamcli validate --no-net
# Exit code 77: skipped, with the reason on stdout.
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
    appstreamcli validate --no-net "$2"
    exit
    ;;
deb) ;;
*) echo "usage: $0 deb|desktop|metainfo ..."; exit 2 ;;
esac

build=$2 version=$3 source=$4
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need man man-db
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 1. The package, built as `make package` builds it, but into a directory of its own.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack"; exit 1; }
deb=$(ls "$tmp"/out/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = zelvar-panel ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6charts6 libasound2 libjack; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# 2. Unpacked into a throw-away root: every file where it is looked for.
root=$tmp/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/zelvar-panel usr/bin/zelvar-sim; do
    [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
desktop=$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null) || fail "no desktop file in usr/share/applications"
id=$(basename "$desktop" .desktop)
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[ "$(key Name)" = "zelvar HD Panel" ] || fail "menu name: '$(key Name)'"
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
for page in zelvar-panel zelvar-sim; do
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
for page in zelvar-panel zelvar-sim; do
    text=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)
    for option in $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$page" --help |
                        grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [[ $text == *"$option"* ]] || fail "man $page does not mention $option, which $page --help lists"
    done
done

# 4. The data directory is there, and no firmware image ships.
[ -d "$root/usr/share/zelvar-panel" ] || fail "no data directory usr/share/zelvar-panel"
images=$(find "$root" -iname '*.dat' -o -iname '*.bin' -o -iname '*.hex' | sed "s|$root/||")
[ -z "$images" ] || fail "the package ships a firmware image: $images"

# 5. The packaged programs answer from their installed place, without a display.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/zelvar-panel" --version) ||
    fail "packaged zelvar-panel --version exits with $?"
[ "$answer" = "zelvar-panel $version" ] || fail "packaged zelvar-panel --version says '$answer'"
"$root/usr/bin/zelvar-sim" --help >/dev/null || fail "packaged zelvar-sim --help exits with $?"

[ "$failed" = 0 ] && echo "package $(basename "$deb") checked"
exit "$failed"

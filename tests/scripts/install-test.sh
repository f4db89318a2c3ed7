#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that everything a desktop expects is there, then starts the
# installed game from another folder, with neither the source tree's path nor ERRANDS_ASSETS to lean on.
# Usage: install-test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work.install.log" 2>&1 || {
    cat "$work.install.log"
    exit 1
}
fail=0
need() {
    if [ ! -s "$prefix/$1" ]; then
        echo "missing from the install: $1"
        fail=1
    fi
}
need bin/errands
need share/family-errands/scenes/build.json
need share/family-errands/autoplay.json
need share/family-errands/fonts/DejaVuSans.ttf
need share/family-errands/fonts/DejaVuSans-LICENSE
need share/applications/org.familyerrands.FamilyErrands.desktop
need share/metainfo/org.familyerrands.FamilyErrands.metainfo.xml
need share/man/man6/errands.6
need share/doc/family-errands/LICENSE
need share/doc/family-errands/THIRD-PARTY-NOTICES
need share/icons/hicolor/scalable/apps/family-errands.svg
for size in 16 22 24 32 48 64 128 256 512; do
    png=share/icons/hicolor/${size}x${size}/apps/family-errands.png
    need "$png"
    # The PNG's own header says its size (bytes 16-23: width and height, big-endian).
    if [ -s "$prefix/$png" ]; then
        got=$(od -An -tu1 -j16 -N8 "$prefix/$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
        if [ "$got" != "${size}x${size}" ]; then
            echo "$png is $got"
            fail=1
        fi
    fi
done
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/org.familyerrands.FamilyErrands.desktop" || fail=1
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.familyerrands.FamilyErrands.metainfo.xml" || fail=1
fi
man -l "$prefix/share/man/man6/errands.6" > /dev/null 2> "$work.man.log" || true
if [ -s "$work.man.log" ]; then
    echo "the man page has troff warnings:"
    cat "$work.man.log"
    fail=1
fi

# The installed game, started from elsewhere: headless and unplayed, then checking every scene.
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
run() {
    env -u ERRANDS_ASSETS -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME \
        HOME="$work/home" "$prefix/bin/errands" "$@"
}
run --version
run --headless --frames 30 --prefs "$work/store.sqlite" > "$work/run.out" 2>&1 || {
    cat "$work/run.out"
    exit 1
}
log=$work/home/.local/state/family-errands/errands.log
if ! grep -q "assets: $(realpath "$prefix")/share/family-errands$" "$log"; then
    echo "the installed game did not read its installed assets:"
    grep "assets:" "$log" || cat "$log"
    fail=1
fi
run --check-scenes > "$work/check.out" 2>&1 || {
    cat "$work/check.out"
    fail=1
}
tail -1 "$work/check.out"
exit $fail

#!/usr/bin/env bash
# Makes the Debian package (cpack -G DEB) and reads it back: its dependencies are named, and it holds the game,
# its assets, the font, the desktop's files and the licences, under /usr.
# Usage: package-test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(ls "$work"/family-errands_*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
fail=0
for lib in libsdl2 libbullet libsqlite3 libstdc++6 libc6; do
    if [[ $depends != *"$lib"* ]]; then
        echo "the package does not depend on $lib"
        fail=1
    fi
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/errands ./usr/share/family-errands/scenes/build.json \
    ./usr/share/family-errands/fonts/DejaVuSans.ttf ./usr/share/applications/org.familyerrands.FamilyErrands.desktop \
    ./usr/share/metainfo/org.familyerrands.FamilyErrands.metainfo.xml ./usr/share/man/man6/errands.6 \
    ./usr/share/icons/hicolor/512x512/apps/family-errands.png ./usr/share/doc/family-errands/THIRD-PARTY-NOTICES \
    ./usr/share/doc/family-errands/copyright; do
    if ! grep -q " $file\$" <<< "$contents"; then
        echo "the package lacks $file"
        fail=1
    fi
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || {
    echo "the package's section is not games"
    fail=1
}
exit $fail

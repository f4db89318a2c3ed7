#!/usr/bin/env bash
# The game started on an asset folder its user cannot read: one error line, exit code 1, no abort.
# Usage: unreadable-assets.sh GAME_BINARY ASSETS_FOLDER
set -uo pipefail
game=$1
assets=$2
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/state"
# Root reads through permission bits: run the game as "nobody" then.
as_player=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$work/state"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
failed=0
# A folder with no permission at all, and one that can be listed but whose files cannot be reached.
for mode in 000 644; do
    rm -rf "$work/assets"
    cp -r "$assets" "$work/assets"
    chmod "$mode" "$work/assets"
    "${as_player[@]}" env XDG_STATE_HOME="$work/state" HOME="$work/state" ASAN_OPTIONS=detect_leaks=0 \
        "$game" --assets "$work/assets" --prefs "$work/state/prefs.sqlite" --headless --frames 2 \
        >"$work/out" 2>&1
    code=$?
    chmod 755 "$work/assets"
    errors=$(grep -c '^\[error\]' "$work/out")
    echo "folder mode $mode: exit $code, $errors error lines"
    sed 's/^/    /' "$work/out"
    # The version line may come first; nothing else but the one error.
    others=$(grep -v -c -e '^\[error\]' -e '^Family Errands ' "$work/out")
    if [ "$code" -ne 1 ] || [ "$errors" -ne 1 ] || [ "$others" -ne 0 ]; then
        echo "    expected exit 1 and one error line"
        failed=1
    fi
done
exit $failed

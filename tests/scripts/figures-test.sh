#!/bin/sh
# scripts/figures --tests writes the count ctest itself gives for this build, every test in one row of its table,
# and the commit it was measured on.
set -eu
root=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/scripts/figures" --tests --no-build --build "$build" --out "$out"
page=$out/tests.md
cat "$page"
total=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p')
[ -n "$total" ] || { echo "ctest -N gave no total"; exit 1; }
shown=$(python3 -c "print(f'{$total:,}')")
grep -qx "$shown tests in all, by the program that runs them:" "$page" || { echo "the page lacks $shown tests"; exit 1; }
rows=$(sed -n 's/^| .* | \([0-9,]*\) |$/\1/p' "$page" | tr -d , | awk '{s += $1} END {print s + 0}')
[ "$rows" -eq "$total" ] || { echo "the table's rows add up to $rows, not $total"; exit 1; }
commit=$(git -C "$root" rev-parse --short HEAD)
grep -q "commit \`$commit" "$page" || { echo "the page does not name commit $commit"; exit 1; }

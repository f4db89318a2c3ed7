#!/bin/sh
# scripts/check-links names every broken link of a page and nothing else: a missing file, a missing heading in
# another page and in its own; links in code and to the web are left alone.
set -u
root=$1
out=$("$root/scripts/check-links" "$root/tests/scripts/links" 2>&1)
code=$?
echo "$out"
[ $code -eq 1 ] || { echo "expected exit 1, got $code"; exit 1; }
for broken in "page.md:8: missing.md (no such file)" "page.md:8: other.md#not-there (no heading #not-there" \
    "page.md:8: #nowhere (no heading #nowhere"; do
    echo "$out" | grep -qF "$broken" || { echo "not reported: $broken"; exit 1; }
done
[ "$(echo "$out" | wc -l)" -eq 3 ] || { echo "expected exactly three problems"; exit 1; }

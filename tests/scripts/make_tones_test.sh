#!/usr/bin/env bash
# The committed tone file must be exactly what its script writes, so neither drifts from the
# other.
#   make_tones_test.sh MAKE_TONES COMMITTED_FILE
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$1" "$scratch/tones.wdt"
if ! cmp "$scratch/tones.wdt" "$2"; then
  echo "$2 differs from what $1 writes; run the script to rebuild it" >&2
  exit 1
fi

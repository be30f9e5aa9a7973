#!/usr/bin/env bash
# Times `trelliq menu --save --dry-run` against the real `trelliq menu
# --save` of the same menu on the demo machine (five items, the loader
# installed by a first save, so that both runs do the whole save): median
# wall time of N runs each, and the ratio. The dry run should cost no more
# than the save it describes.
#
#   bench/save-dry-run-vs-save.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
TRELLIQ_BUILD_DIR="$build" "$root/scripts/make-demo-machine" "$work/demo" >/dev/null
tq=("$build/trelliq" --machine "$work/demo/machine.toml")
"${tq[@]}" --yes menu --add-detected --save >/dev/null 2>&1

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {  # label, arguments...: microseconds per run added to $work/label
  local label="$1"; shift
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "${tq[@]}" "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 )) >>"$work/$label"
  done
}
: >"$work/dry"
: >"$work/save"
# Alternate the two, so that a busy machine weighs on both alike.
for _ in 1 2 3; do
  measure dry --yes menu --save --dry-run
  measure save --yes menu --save
done
dry=$(median <"$work/dry")
save=$(median <"$work/save")
echo "runs: $(( runs * 3 )) each, five items, loader installed"
echo "trelliq menu --save --dry-run:  ${dry} us (median)"
echo "trelliq menu --save:            ${save} us (median)"
awk -v a="$dry" -v b="$save" 'BEGIN { printf "ratio (dry run / save):         %.2f\n", a / b }'

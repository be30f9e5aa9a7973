#!/usr/bin/env bash
# Times tqcfg32's unattended run (/SX /AU) on a fresh demo machine each run
# against a bare Qt Widgets program that shows one empty dialog and quits:
# wall time and peak memory (/usr/bin/time), medians of N runs, and ratios.
#   bench/tqcfg32-vs-bare-dialog.sh [N]   (build/ must hold both programs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
build="$root/build"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-demo-machine" "$work/demo" >/dev/null
# D: gets a folder, so the log D:\TQLOG.TXT can be written.
cp -a "$work/demo" "$work/pristine"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {  # label, command...: "seconds kilobytes" per run into $work/label
  local label="$1"; shift
  : >"$work/$label"
  for _ in $(seq "$runs"); do
    if [ "$label" = tqcfg32 ]; then rm -rf "$work/demo"; cp -a "$work/pristine" "$work/demo"; fi
    /usr/bin/time -f "%e %M" -o "$work/one" "$@" >/dev/null 2>&1 || true
    tail -1 "$work/one" >>"$work/$label"
  done
}
measure tqcfg32 env -u DISPLAY -u WAYLAND_DISPLAY "$build/tqcfg32" --machine "$work/demo/machine.toml" /SX /AU
measure bare env -u DISPLAY -u WAYLAND_DISPLAY "$build/bench_baredialog"
t_time=$(cut -d' ' -f1 "$work/tqcfg32" | median); t_mem=$(cut -d' ' -f2 "$work/tqcfg32" | median)
b_time=$(cut -d' ' -f1 "$work/bare" | median); b_mem=$(cut -d' ' -f2 "$work/bare" | median)
printf '%-28s %10s %14s\n' "median of $runs runs" "wall (s)" "peak (KiB)"
printf '%-28s %10s %14s\n' "tqcfg32 /SX /AU" "$t_time" "$t_mem"
printf '%-28s %10s %14s\n' "bare dialog" "$b_time" "$b_mem"
awk -v a="$t_time" -v b="$b_time" -v c="$t_mem" -v d="$b_mem" \
  'BEGIN { printf "%-28s %10.2f %14.2f\n", "ratio", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'

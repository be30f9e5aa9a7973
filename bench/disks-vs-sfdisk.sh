#!/usr/bin/env bash
# Times `trelliq disks --json` against sfdisk --json plus blkid -p on every
# partition, over one machine of 8 disk images with 100 logical partitions
# in all (FAT16 file systems made by mkfs.fat). Both sides read the same
# tables and boot sectors; prints the mean wall time of each and the ratio.
#
#   bench/disks-vs-sfdisk.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-20}"
export PATH="$PATH:/usr/sbin:/sbin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/disks"
{
  echo "[windows]"
  echo 'platform = "nt"'
} > "$work/machine.toml"
parts=()
for d in 0 1 2 3 4 5 6 7; do
  img="$work/disks/d$d.img"
  logicals=$(( d < 4 ? 13 : 12 ))       # 4 x 13 + 4 x 12 = 100
  truncate -s $(( (2048 + 64 * 1 + logicals * 18432 + 4096) * 512 )) "$img"
  table="$work/table.txt"
  echo "label: dos" > "$table"
  echo "start=2048, size=$(( logicals * 18432 + 2048 )), type=5" >> "$table"
  start=4096
  for ((i = 0; i < logicals; i++)); do
    echo "start=$start, size=16384, type=6" >> "$table"
    parts+=("$img:$start")
    start=$(( start + 18432 ))
  done
  sfdisk --quiet --wipe never "$img" < "$table" >/dev/null
  printf '\n[[disk]]\nimage = "disks/d%s.img"\n' "$d" >> "$work/machine.toml"
done
for p in "${parts[@]}"; do
  mkfs.fat -F 16 -s 2 -h "${p#*:}" --offset="${p#*:}" "${p%:*}" 8192 >/dev/null 2>&1
done

now() { date +%s%N; }
t0=$(now)
for ((r = 0; r < runs; r++)); do
  # No home partition on this machine: its report and exit status 1 are expected.
  "$build/trelliq" --machine "$work/machine.toml" disks --json >/dev/null 2>&1 || true
done
t1=$(now)
for ((r = 0; r < runs; r++)); do
  for d in 0 1 2 3 4 5 6 7; do sfdisk --json "$work/disks/d$d.img" >/dev/null; done
  for p in "${parts[@]}"; do blkid -p -O $(( ${p#*:} * 512 )) "${p%:*}" >/dev/null || true; done
done
t2=$(now)
engine=$(( (t1 - t0) / runs / 1000 ))
tools=$(( (t2 - t1) / runs / 1000 ))
echo "partitions: ${#parts[@]} logical on 8 disks, runs: $runs"
echo "trelliq disks --json:        ${engine} us per run"
echo "sfdisk --json + blkid -p:    ${tools} us per run"
awk -v a="$tools" -v b="$engine" 'BEGIN { printf "ratio (tools / trelliq):     %.1f\n", a / b }'

#!/usr/bin/env bash
# Start-up cost of `trelliq disks --json` against `sfdisk --json` on one
# disk image with 15 partitions (3 primaries, the extended partition and 11
# logical partitions, made by sfdisk). Runs the two alternately RUNS times,
# each measured from its start to its end as a child of one Python process
# (wall time, and user + system CPU time from wait4), and prints the medians
# and the ratios trelliq / sfdisk.
#
#   bench/disks-startup-vs-sfdisk.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-20}"
export PATH="$PATH:/usr/sbin:/sbin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/disks"
image="$work/disks/disk1.img"
truncate -s 64M "$image"
{
  echo "label: dos"
  echo "start=2048, size=8192, type=6"
  echo "start=10240, size=8192, type=7"
  echo "start=18432, size=8192, type=83"
  echo "start=26624, size=$(( 11 * 4096 + 2048 )), type=5"
  start=28672
  for ((i = 0; i < 11; i++)); do
    echo "start=$start, size=2048, type=6"
    start=$(( start + 4096 ))
  done
} | sfdisk --quiet --wipe never "$image" >/dev/null
printf '[windows]\nplatform = "nt"\n\n[[disk]]\nimage = "disks/disk1.img"\n' > "$work/machine.toml"

entries=$(sfdisk --json "$image" | grep -c '"node"')
if [ "$entries" -ne 15 ]; then
  echo "the image holds $entries partitions, not 15" >&2
  exit 1
fi

/usr/bin/python3 - "$runs" "$build/trelliq" "$work/machine.toml" "$image" <<'PYTHON'
import os, statistics, subprocess, sys, time

runs, trelliq, machine, image = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {
    "trelliq disks --json": [trelliq, "--machine", machine, "disks", "--json"],
    "sfdisk --json": ["sfdisk", "--json", image],
}

def measure(argv):
    """Wall and CPU seconds of one run, output discarded."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    # No home partition on this machine: trelliq's exit status 1 is expected.
    if child.returncode not in (0, 1):
        sys.exit(f"{argv[0]} exited with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime

for argv in commands.values():
    measure(argv)   # warm the page cache
times = {name: [] for name in commands}
for _ in range(runs):
    for name, argv in commands.items():
        times[name].append(measure(argv))

medians = {}
print(f"one disk, 15 partitions, {runs} alternating runs (medians)")
for name, samples in times.items():
    wall = statistics.median(s[0] for s in samples) * 1000
    cpu = statistics.median(s[1] for s in samples) * 1000
    medians[name] = (wall, cpu)
    print(f"{name:22} wall {wall:7.2f} ms   cpu {cpu:7.2f} ms")
ours, theirs = medians["trelliq disks --json"], medians["sfdisk --json"]
print(f"{'ratio trelliq/sfdisk':22} wall {ours[0] / theirs[0]:7.2f}      cpu {ours[1] / theirs[1]:7.2f}")
PYTHON

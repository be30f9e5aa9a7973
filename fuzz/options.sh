# The options every fuzzing run shares (scripts/hardening, scripts/fuzz-campaign).
# Sourced by bash.

# The longest input worth mutating per target: whole disk images need room
# for a FAT volume, a base image is 640 x 480 uncompressed; text and
# formats find their paths in a few kilobytes, and short inputs run faster.
fuzz_max_len() {
    case "$1" in
        disklist|bootrecord) echo 70000 ;;
        bitmapfile) echo 160000 ;;
        *) echo 4096 ;;
    esac
}

# Each run is stopped by a hang of 2 seconds or 2 GB of memory; both fail it.
fuzz_limits=(-timeout=2 -rss_limit_mb=2048)

# The targets, as fuzz/CMakeLists.txt defines them.
fuzz_targets() {
    sed -n 's/^trelliq_fuzz_target(\([a-z0-9]*\) .*/\1/p' "$1/fuzz/CMakeLists.txt"
}

# The kept inputs of a target that exist: the seeds (fuzz/make-corpus), the
# inputs long runs added, merged to those that reach something new
# (fuzz/grown), and every input that once failed (fuzz/regressions).
fuzz_kept_dirs() {
    local d
    for d in corpus grown regressions; do
        [ -d "$1/fuzz/$d/$2" ] && echo "$1/fuzz/$d/$2"
    done
    return 0
}

#!/usr/bin/env bash
# Prints how fast the processors, the FM chip and the whole console run, and what a crowd of files costs a write.
source "$(dirname "$0")/../scripts/common.sh"

install_packages play test bench
build build -DTOVI_TESTS=ON >/dev/null
work=$(mktemp -d)
trap 'rm -r "$work"' EXIT

# run BENCHMARK [COMMAND...]: leaves the results for `counter`.
run() {
    "${@:2}" "$root/build/tovi_bench" --benchmark_filter="^$1(/|$)" --benchmark_out="$work/results" >"$work/log" 2>&1 ||
        { cat "$work/log"; return 1; }
}

# counter NAME [DIVISOR]
counter() {
    awk -F '[:,]' -v name="\"$1\"" -v divisor="${2:-1}" '$1 ~ name { printf "%f", $2 / divisor }' "$work/results"
}

# host_instructions BENCHMARK FUNCTION: what callgrind counts inside the function, for each of the benchmark's items.
host_instructions() {
    run "$1" valgrind --tool=callgrind --toggle-collect="$2*" --callgrind-out-file="$work/profile"
    awk -v items="$(counter items)" '/^totals:/ { printf "%f", $2 / items }' "$work/profile"
}

export LC_ALL=C
for cpu in m68k z80; do
    run ${cpu}_mix
    printf '%-8s %6.0f emulated MHz, ' $cpu "$(counter emulated_hz 1e6)"
    printf '%.1f host instructions for each instruction\n' "$(host_instructions ${cpu}_mix ${cpu}_exec)"
done
printf '%-8s %6.0f host instructions for each stereo sample, with 24 operators sounding\n' ym2612 \
    "$(host_instructions ym2612_all_operators ym2612_update)"

for cartridge in demo busy; do
    run console_speed/$cartridge
    printf '%-8s %6.1f times real speed: ' $cartridge "$(counter frames_per_second 60)"
    run console_shares/$cartridge
    printf '68000 %.0f %%, Z80 %.0f %%, video %.0f %%, sound %.0f %%\n' \
        "$(counter m68k)" "$(counter z80)" "$(counter video)" "$(counter sound)"
done

printf 'door     the first write in a folder of 100,000 files, as a player who is not root:'
separator=' '
for crowd in "plain_files:plain files" "other_users_drafts:another user's draft names" "taken_names:taken names"; do
    run "first_write_among/${crowd%%:*}"
    if grep -q error_occurred "$work/results"; then
        printf ' skipped, since only root can make another user'"'"'s files'
        break
    fi
    printf '%s%.0f ms among %s' "$separator" "$(counter real_time)" "${crowd#*:}"
    separator=', '
done
echo

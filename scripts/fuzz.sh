#!/usr/bin/env bash
# Builds the fuzzers and runs them side by side. Arguments go to libFuzzer: scripts/fuzz.sh -max_total_time=600
# Each keeps its corpus, its log and what it finds in build-fuzz/NAME.work/.
source "$(dirname "$0")/common.sh"

install_packages play check
build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTOVI_FUZZ=ON
cd "$root/build-fuzz"

fuzz() {
    local name=$1 work=$PWD/$1.work
    mkdir -p "$work/corpus"
    # The programs that we have are the best start for those that take an image.
    [[ $name != cartridge && $name != sega_cd ]] || cp cartridges/*.bin "$work/corpus"
    [[ ! -f $root/tests/fuzz/seeds/$name ]] || cp "$root/tests/fuzz/seeds/$name" "$work/corpus"

    if "./fuzz_$name" -close_fd_mask=3 -len_control=0 -timeout=120 -artifact_prefix="$work/" "${@:2}" "$work/corpus" 2>"$work/log"; then
        echo "$name: $(tail -n 1 "$work/log")"
    else
        tail -n 60 "$work/log"
        return 1
    fi
}

jobs=()
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    fuzz "$(basename "$source" _fuzz.cpp)" "$@" &
    jobs+=($!)
done
status=0
for job in "${jobs[@]}"; do
    wait "$job" || status=1
done
exit $status

#!/bin/sh
# Shows that cpu_vectors can fail. Usage: self_check.sh PATH_OF_CPU_VECTORS
set -eu
program=$1

# expect STATUS LAST_LINE CASES
expect() {
    status=0
    output=$(printf '%s' "$3" | "$program" m68k /dev/stdin) || status=$?
    if [ "$status" != "$1" ] || [ "$(echo "$output" | tail -n 1)" != "$2" ]; then
        printf 'status %s and\n%s\nfor\n%s\n' "$status" "$output" "$3"
        exit 1
    fi
}

others='0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0'
before="MOVEQ #5,D0 | 0 $others 100 2700 | 100=7005"

expect 0 '1 passed, 0 failed' "$before | 5 $others 102 2700 | 100=7005 | ffff 4"
expect 0 '1 passed, 0 failed' "$before | 5 $others 102 2701 | | fffe -"
expect 1 '0 passed, 1 failed' "$before | 6 $others 102 2700 | 100=7005 | ffff 4"
expect 1 '0 passed, 1 failed' "$before | 5 $others 102 2701 | 100=7005 | ffff 4"
expect 1 '0 passed, 1 failed' "$before | 5 $others 102 2700 | 100=7006 | ffff 4"
expect 1 '0 passed, 1 failed' "$before | 5 $others 102 2700 | 100=7005 | ffff 6"
expect 1 '0 passed, 1 failed' "$before | 5 $others 102 | 100=7005 | ffff 4"
expect 1 '0 passed, 1 failed' "$before | 5 $others 102 2700 | 1000000=0 | ffff 4"
expect 1 '0 passed, 1 failed' "$before"
expect 1 '0 passed, 0 failed' ''

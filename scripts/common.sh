# What the project's scripts share. It is sourced, not run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_packages PURPOSE...: whatever packages.txt lists for them and the machine lacks.
install_packages() {
    local purpose packages package missing=() as_root=()
    while read -r purpose packages; do
        [[ " $* " == *" $purpose "* ]] || continue
        for package in $packages; do
            dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
        done
    done <"$root/scripts/packages.txt"
    ((${#missing[@]})) || return 0

    # The package tool's progress runs to hundreds of lines; it is kept in a log and shown only when it failed.
    local log=$root/build/packages.log
    mkdir -p "$root/build"
    echo "Installing: ${missing[*]}"
    ((EUID == 0)) || as_root=(sudo)
    if ! { "${as_root[@]}" apt-get update &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; } \
        >"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        echo "Installing the packages failed; the package tool's output above is in $log." >&2
        return 1
    fi
    echo "Installed."
}

# build FOLDER [CMAKE_OPTION...]
build() {
    cmake -S "$root" -B "$root/$1" -G Ninja --log-level=WARNING "${@:2}" >/dev/null
    cmake --build "$root/$1"
}

# run_tests FOLDER [CTEST_OPTION...]
run_tests() {
    ctest --test-dir "$root/$1" --output-on-failure --no-tests=error -j "$((($(nproc) + 1) / 2))" "${@:2}"
}

#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs the tests. Arguments go to ctest: ./test.sh -L video
source "$(dirname "$0")/scripts/common.sh"

install_packages play test
build build -DTOVI_TESTS=ON
run_tests build "$@"

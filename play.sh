#!/usr/bin/env bash
# Installs what is missing, builds Tovi and starts it: ./play.sh [cartridge [-d]]. Without a cartridge it plays the demo.
source "$(dirname "$0")/scripts/common.sh"

install_packages play
build build -DTOVI_TESTS=OFF

# The sound device is Tovi's only clock, so a machine without one gets a silent stand-in.
if ! "$root/build/sound_probe" 2>/dev/null; then
    echo "There is no sound device: playing without sound."
    export SDL_AUDIODRIVER=dummy
fi

(($#)) || set -- "$root/build/cartridges/demo.bin"
exec "$root/build/tovi" "$@"

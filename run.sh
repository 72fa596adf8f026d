#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it as the desktop entry does: in the
# operator's data folder under the XDG data home (~/.local/share/telstation), where it keeps the
# subscriber file "abonent" and the settings file "NAstroiki". The pictures, splash frames and
# guide are the ones just built, read from build/runfiles.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh telstation artwork

data_home="${XDG_DATA_HOME:-$HOME/.local/share}/telstation"

# Earlier versions kept the operator's data in run/ of the checkout. It moves to the data home
# when that has no data file yet; nothing there is ever overwritten.
if [ -f run/abonent ]; then
    if [ -e "$data_home/abonent" ]; then
        echo "run/ holds subscriber data of an earlier version, but the program now keeps its"
        echo "data in $data_home, which has a data file of its own; run/ is left as it is."
    else
        mkdir -p "$data_home"
        shopt -s nullglob dotglob
        for f in run/*; do
            name=$(basename "$f")
            case "$name" in image | Image1 | help) continue ;; esac # the copied pictures
            [ -e "$data_home/$name" ] || mv -n "$f" "$data_home/"
        done
        shopt -u nullglob dotglob
        echo "The subscriber data moved from run/ to $data_home, where the program keeps it now."
        echo "What is left in run/ is no longer used."
    fi
fi

TELSTATION_DATA_DIR="$PWD/build/runfiles" exec build/app/telstation --data-home "$@"

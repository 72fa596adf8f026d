#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the run folder run/ and starts the
# program in it. The subscriber file "abonent" and the settings file "NAstroiki" live in run/,
# which no build touches.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh telstation artwork
mkdir -p run
cp -r build/runfiles/image build/runfiles/Image1 build/runfiles/help run/
cd run
exec ../build/app/telstation "$@"

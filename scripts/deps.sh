#!/usr/bin/env bash
# Installs the Debian packages the build, the program and its tests need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libjpeg-dev
    libgtest-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation
    python3 desktop-file-utils appstream clang-format
    poppler-utils
)

# The loaders' fuzz targets are built when clang is there; Debian ships clang's libFuzzer
# runtime apart (libclang-rt-N-dev, only recommended by clang).
if command -v clang++ >/dev/null; then
    if [ -z "$(find "$(clang++ -print-resource-dir)/lib" \( -name 'libclang_rt.fuzzer-*.a' \
               -o -name 'libclang_rt.fuzzer.a' \) -print -quit 2>/dev/null)" ]; then
        packages+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null; then
    SUDO=(sudo)
else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
fi
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

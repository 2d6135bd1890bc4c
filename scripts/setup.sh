#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

# xvfb, xauth, libx11-6 and libgl1-mesa-dri (the software GL driver) run the windowed tests headless;
# fonts-dejavu-core is the source of the demo fonts; clang-14 and libclang-rt-14-dev build the fuzz targets;
# ninja-build, lld and ccache make the builds faster (scripts/build.sh uses them when they are there).
PACKAGES=(cmake g++ make libsfml-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth libx11-6 libgl1-mesa-dri fonts-dejavu-core clang-14 libclang-rt-14-dev
          ninja-build lld ccache)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

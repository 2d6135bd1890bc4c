#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the game from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ ! -x build/bin/gameapp ]; then
    echo "The build finished without the game program build/bin/gameapp." >&2
    exit 1
fi
exec build/bin/gameapp

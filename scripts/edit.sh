#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the frame data editor from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/editor

#!/usr/bin/env bash
# Installs what the engine needs, builds it and runs it: `scripts/run.sh` prints the version
# document; `scripts/run.sh serve` starts the request loop on standard input and output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The engine alone: zarn-dev and its verification suites are most of a whole build's time.
bash scripts/build.sh release zarncli
exec build/release/zarncli "${@:-version}"

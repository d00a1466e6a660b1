#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# The database suites run once on the embedded engine and once more against a
# Firebird server on 127.0.0.1 that this script starts and stops itself.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
BUILD_DIR="${BUILD_DIR:-build}" ./scripts/build.sh RelWithDebInfo
build_dir="${BUILD_DIR:-build}"

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8

server_env=()
if [ -x scripts/firebird-server.sh ]; then
  trap './scripts/firebird-server.sh stop >/dev/null 2>&1 || true' EXIT
  # The script prints the variables the server suites need (host, port, password).
  while IFS= read -r line; do server_env+=("$line"); done < <(./scripts/firebird-server.sh start)
fi

cd "$build_dir"
env "${server_env[@]}" ctest --output-on-failure -j "$(nproc)" "$@"

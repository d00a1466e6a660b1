#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# The database suites run once on the embedded engine and once more against a
# Firebird server on 127.0.0.1 that this script starts and stops itself.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

./scripts/deps.sh
# The house style is checked before anything is built: a file the formatter
# would change fails the run (scripts/format.sh rewrites it).
./scripts/format.sh --check
BUILD_DIR="${BUILD_DIR:-build}" ./scripts/build.sh RelWithDebInfo
build_dir="${BUILD_DIR:-build}"

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8

server_env=()
if [ -x scripts/firebird-server.sh ]; then
  trap '"$root/scripts/firebird-server.sh" stop >/dev/null 2>&1 || true' EXIT
  # The script prints the variables the server suites need (host, port,
  # password); a server that does not start fails the run.
  server_vars="$(./scripts/firebird-server.sh start)"
  mapfile -t server_env <<<"$server_vars"
fi

cd "$build_dir"
env "${server_env[@]}" ctest --output-on-failure -j "$(nproc)" "$@"

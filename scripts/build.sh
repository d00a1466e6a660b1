#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR).
# Usage: scripts/build.sh [Release|RelWithDebInfo|Debug] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-RelWithDebInfo}"
shift || true
build_dir="${BUILD_DIR:-build}"
# Let ccache reuse objects across clones and build folders of the same sources.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" "$@"
else
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
fi
cmake --build "$build_dir" -j "$(nproc)"

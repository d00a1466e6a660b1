#!/usr/bin/env bash
# Builds the signed Debian package from the normal build:
#   ./scripts/package.sh   ->  ./vaduserver_<version>_amd64.deb
# PACKAGE_DIR moves the package, BUILD_DIR the build. VADU_SIGNING_KEY names
# the vendor's secret key that signs it (scripts/package-deb.sh; without it a
# development key). Install it with
#   sudo apt install ./vaduserver_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build_dir="${BUILD_DIR:-build}"
out="${PACKAGE_DIR:-$root}"

./scripts/deps.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  cmake -S . -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir" --target vaduserver vaduserver-cli -j "$(nproc)"

for deb in $(./scripts/package-deb.sh "$build_dir" "$out"); do
  echo "package.sh: $deb"
done

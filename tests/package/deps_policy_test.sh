#!/usr/bin/env bash
# scripts/deps.sh keeps the Firebird server from starting while it installs
# packages (a policy-rc.d that refuses every start) and must remove that file
# on every exit. Here apt-get fails, in a mount namespace of its own whose
# /usr/sbin is an empty folder, with stand-ins for dpkg-query (everything is
# missing) and apt-get (fails); the machine's /usr/sbin is never touched.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
[ "$(id -u)" = 0 ] || { echo "ignorado: precisa ser root"; exit 77; }
unshare --mount --propagation private true 2>/dev/null || { echo "ignorado: sem unshare"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\n[ -x /usr/sbin/policy-rc.d ] && touch %s/policy-seen\nexit 100\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"

unshare --mount --propagation private -- bash -c '
  mount -t tmpfs tmpfs /usr/sbin
  PATH="$2/bin:/usr/bin:/bin" "$1/scripts/deps.sh" >/dev/null 2>&1 && exit 1
  ls -A /usr/sbin >"$2/left"' _ "$source_dir" "$work"

failures=0
if [ -f "$work/policy-seen" ]; then echo "ok: policy-rc.d em vigor durante o apt-get"; else
  echo "FALHA: policy-rc.d ausente durante o apt-get" >&2
  failures=1
fi
if [ ! -s "$work/left" ]; then echo "ok: policy-rc.d removido após a falha do apt-get"; else
  echo "FALHA: deixado em /usr/sbin: $(cat "$work/left")" >&2
  failures=1
fi
exit "$failures"

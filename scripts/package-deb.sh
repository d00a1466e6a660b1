#!/usr/bin/env bash
# Makes the signed Debian package of a build:
#   scripts/package-deb.sh BUILD_DIR OUT       cpack, then the vendor's signature
#   scripts/package-deb.sh --sign GNUPGHOME DEB  signs DEB again with that key
#
# The signature is debsigs' _gpgorigin member: a detached signature of the
# package's first three members (debian-binary, control, data) in their order,
# appended as the last member. The public key goes into the package, and the
# installed copy accepts an update only when this key signed it.
#
# VADU_SIGNING_KEY names the vendor's secret key (a file gpg --import reads).
# Without it a development key is made once in BUILD_DIR/chave-desenvolvimento
# and used: such a package only updates copies built with the same key.
set -euo pipefail

say() { echo "package-deb.sh: $*" >&2; }

# Replaces the package's signature (if any) by one made with the key of
# GNUPGHOME $1.
sign_deb() {
  local home="$1" deb="$2" work
  work="$(mktemp -d)"
  # Members by their fixed names; a signature already there is dropped.
  (cd "$work" && ar x "$deb")
  local members=()
  mapfile -t members < <(ar t "$deb" | sed 's|/$||' | grep -v '^_gpg')
  [ "${#members[@]}" = 3 ] || { say "$deb: membros inesperados: ${members[*]}"; rm -rf "$work"; return 1; }
  (cd "$work" && cat "${members[@]}") |
    gpg --homedir "$home" --batch --quiet --yes --detach-sign -o "$work/_gpgorigin" -
  local size
  size="$(stat -c %s "$work/_gpgorigin")"
  # The ar archive again, members in their order, headers written here so
  # that nothing but the signature changes.
  {
    printf '!<arch>\n'
    for member in "${members[@]}" _gpgorigin; do
      size="$(stat -c %s "$work/$member")"
      printf '%-16s%-12s%-6s%-6s%-8s%-10s`\n' "$member" 0 0 0 100644 "$size"
      cat "$work/$member"
      if ((size % 2)); then printf '\n'; fi
    done
  } >"$work/signed.deb"
  mv -f "$work/signed.deb" "$deb"
  rm -rf "$work"
}

if [ "${1:-}" = --sign ]; then
  sign_deb "$2" "$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
  exit 0
fi

build_dir="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
keyring_dir="$build_dir/package-key"

work="$(mktemp -d)"
home=""
cleanup() {
  if [ -n "$home" ]; then gpgconf --homedir "$home" --kill gpg-agent >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${VADU_SIGNING_KEY:-}" ]; then
  home="$work/gnupg"
  mkdir -m 0700 "$home"
  gpg --homedir "$home" --batch --quiet --import "$VADU_SIGNING_KEY"
  say "assinando com a chave do fornecedor de $VADU_SIGNING_KEY"
else
  home="$build_dir/chave-desenvolvimento"
  if [ ! -d "$home" ]; then
    mkdir -m 0700 "$home"
    gpg --homedir "$home" --batch --quiet --passphrase '' --quick-gen-key \
      "Vadu Servidor Local (chave de desenvolvimento) <desenvolvimento@vadu.example>" ed25519 sign never
  fi
  say "###########################################################################"
  say "ATENÇÃO! VADU_SIGNING_KEY não foi informada: o pacote é assinado com a"
  say "chave de DESENVOLVIMENTO de $home."
  say "Ele não serve para distribuição: só atualiza cópias feitas com esta chave."
  say "###########################################################################"
fi

mkdir -p "$keyring_dir"
gpg --homedir "$home" --batch --quiet --export >"$keyring_dir/vaduserver-update.gpg"
[ -s "$keyring_dir/vaduserver-update.gpg" ] || { say "a chave não tem parte pública"; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
for deb in "$work"/cpack/*.deb; do
  sign_deb "$home" "$deb"
  mv -f "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done

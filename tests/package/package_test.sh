#!/usr/bin/env bash
# Tests of the Debian package.
#
#   package_test.sh build          BUILD_DIR OUT   builds the signed package into OUT
#   package_test.sh contents       BUILD_DIR OUT   control fields, files, signature,
#                                                  desktop entry, units and their
#                                                  sandbox; the unpacked program runs
#   package_test.sh install        BUILD_DIR OUT   installs it for real with no
#                                                  Firebird server running, checks
#                                                  what operators may change, the
#                                                  database, a synchronisation as the
#                                                  service runs it, the update helper,
#                                                  removes it, purges it
#   package_test.sh install-server BUILD_DIR OUT   the same with the Firebird server
#                                                  running, as on a venue machine
#
# The install tests run only as root, on a machine without a vaduserver
# package or /var/lib/vaduserver, where apt would install this package and
# nothing else; they exit 77 (skipped) otherwise. install-server starts the
# machine's Firebird server (/usr/sbin/firebird as the firebird user) when
# none answers and stops it again; install skips when one answers. Both leave
# the machine as they found it: the package purged, the program folder, the
# group, the users and the database user removed when they made them.
set -euo pipefail

mode="$1"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "$2" && pwd)"
out="$(mkdir -p "$3" && cd "$3" && pwd)"
package=vaduserver
home=/var/lib/vaduserver

failures=0
fail() {
  echo "FALHA: $*" >&2
  failures=$((failures + 1))
}
check() {
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures verificação(ões) falharam" >&2
    exit 1
  fi
  exit 0
}

the_deb() {
  local debs=("$out/${package}"_*_amd64.deb)
  [ -f "${debs[0]}" ] || { echo "pacote não encontrado em $out (package_build)" >&2; exit 1; }
  echo "${debs[0]}"
}

field() { dpkg-deb --field "$deb" "$1"; }

# ---- build ------------------------------------------------------------------
build_package() {
  rm -rf "$out"
  mkdir -p "$out"
  "$source_dir/scripts/package-deb.sh" "$build_dir" "$out" >"$out/package.log" 2>&1 || {
    cat "$out/package.log" >&2
    exit 1
  }
  deb="$(the_deb)"
  local version
  version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")"
  check "nome do arquivo ${package}_${version}_amd64.deb" \
    test "$(basename "$deb")" = "${package}_${version}_amd64.deb"
  if [ -z "${VADU_SIGNING_KEY:-}" ]; then
    check "sem chave do fornecedor, a de desenvolvimento, dita em voz alta" \
      grep -q "chave de DESENVOLVIMENTO" "$out/package.log"
  fi
  finish
}

# ---- contents ---------------------------------------------------------------
has_line() { grep -qxF -- "$2" <<<"$1"; }

contents_test() {
  deb="$(the_deb)"
  local work
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT

  echo "--- dpkg-deb --info"
  local info
  info="$(dpkg-deb --info "$deb")"
  echo "$info"
  check "Package" test "$(field Package)" = "$package"
  check "Architecture" test "$(field Architecture)" = "$(dpkg --print-architecture)"
  local depends
  depends="$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*)$//; s/ *|.*$//')"
  # From the libraries linked (shlibdeps) and what is loaded at run time.
  for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6charts6 libqt6printsupport6 \
    libcurl4 libssl3 libfbclient2 libqt6sql6-ibase firebird3.0-server; do
    check "depende de $dependency" has_line "$depends" "$dependency"
  done
  check "recomenda pkexec" grep -q pkexec <<<"$(field Recommends)"
  for script in postinst prerm postrm; do
    check "script $script executável" grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script " <<<"$info"
  done

  echo "--- dpkg-deb --contents"
  local listing
  listing="$(dpkg-deb --contents "$deb")"
  echo "$listing"
  local files
  files="$(awk '{ print $1, $2, $NF }' <<<"$listing")"
  for exe in ./opt/vaduserver/bin/vaduserver ./opt/vaduserver/bin/vaduserver-cli \
    ./opt/vaduserver/bin/vaduserver-update ./usr/bin/vaduserver ./usr/bin/vaduserver-cli; do
    check "executável $exe" has_line "$files" "-rwxr-xr-x root/root $exe"
  done
  for file in ./opt/vaduserver/share/VaduServer.properties ./opt/vaduserver/share/VaduWeb.properties \
    ./opt/vaduserver/share/vaduserver-update.gpg ./usr/share/polkit-1/actions/com.vadu.vaduserver.update.policy \
    ./usr/share/applications/vaduserver.desktop \
    ./lib/systemd/system/vaduserver-sync@.service ./lib/systemd/system/vaduserver-sync@.timer \
    ./lib/systemd/system/vaduserver-sync@.service.d/vaduserver.conf \
    ./lib/systemd/system/vaduserver-backup@.service ./lib/systemd/system/vaduserver-backup@.timer \
    ./lib/systemd/system/vaduserver-backup@.service.d/vaduserver.conf \
    ./usr/lib/sysctl.d/60-vaduserver-keepalive.conf; do
    check "arquivo $file" has_line "$files" "-rw-r--r-- root/root $file"
  done
  for size in 16 24 32 48 64 128 256; do
    check "ícone ${size}x${size}" has_line "$files" \
      "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/vaduserver.png"
  done
  local strays
  strays="$(awk '{ print $NF }' <<<"$listing" | grep -v '/$' |
    grep -Ev '^\./(opt/vaduserver/|usr/bin/vaduserver(-cli)?$|usr/share/applications/vaduserver\.desktop$|usr/share/polkit-1/actions/com\.vadu\.vaduserver\.update\.policy$|usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/vaduserver\.png$|lib/systemd/system/vaduserver-(sync|backup)@\.(service|timer|service\.d/vaduserver\.conf)$|usr/lib/sysctl\.d/60-vaduserver-keepalive\.conf$)' ||
    true)"
  check "nada fora dos lugares do programa${strays:+: $strays}" test -z "$strays"

  dpkg-deb -x "$deb" "$work/root"
  dpkg-deb --control "$deb" "$work/control"
  if command -v shellcheck >/dev/null; then
    for script in "$work"/control/{postinst,prerm,postrm} "$work"/root/usr/bin/vaduserver{,-cli} \
      "$work"/root/opt/vaduserver/bin/vaduserver-update; do
      check "shellcheck $(basename "$script")" shellcheck -S warning "$script"
    done
  else
    echo "ignorado: shellcheck não está instalado"
  fi
  local size
  for size in 16 24 32 48 64 128 256; do
    check "ícone ${size}x${size} é PNG ${size} x ${size}" grep -q "PNG image data, $size x $size," \
      <<<"$(file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/vaduserver.png")"
  done

  # Signed as debsigs signs: the first three members, in their order.
  local members
  members="$(ar t "$deb" | sed 's|/$||' | tr '\n' ' ')"
  check "pacote assinado (membro _gpgorigin por último)" grep -Eq '^debian-binary control\.tar\.[a-z]+ data\.tar\.[a-z]+ _gpgorigin $' <<<"$members"
  mkdir "$work/members"
  (cd "$work/members" && ar x "$deb")
  check "assinatura confere com a chave instalada pelo pacote" bash -c \
    'cd "$1/members" && cat debian-binary control.tar.* data.tar.* |
       gpgv --keyring "$1/root/opt/vaduserver/share/vaduserver-update.gpg" _gpgorigin - 2>/dev/null' _ "$work"
  local policy="$work/root/usr/share/polkit-1/actions/com.vadu.vaduserver.update.policy"
  if command -v xmllint >/dev/null; then
    check "política do polkit é XML válido" xmllint --noout "$policy"
  fi
  check "política do polkit executa só o auxiliar de atualização" grep -qF \
    '<annotate key="org.freedesktop.policykit.exec.path">/opt/vaduserver/bin/vaduserver-update</annotate>' "$policy"
  check "política do polkit pede um administrador" grep -qF '<allow_active>auth_admin</allow_active>' "$policy"

  local desktop="$work/root/usr/share/applications/vaduserver.desktop"
  if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate" desktop-file-validate "$desktop"
  else
    echo "ignorado: desktop-file-validate não está instalado"
  fi
  check "menu inicia o programa com a pasta instalada" grep -qxF \
    "Exec=env VADUSERVER_HOME=$home /usr/bin/vaduserver" "$desktop"
  check "lançador inicia o programa instalado" grep -qxF "exec /opt/vaduserver/bin/vaduserver \"\$@\"" \
    "$work/root/usr/bin/vaduserver"
  check "menu usa o ícone do programa" grep -qxF "Icon=vaduserver" "$desktop"

  if command -v systemd-analyze >/dev/null; then
    # A template is verified through an instance: the installed program folder.
    # The command is looked up in the unpacked tree instead of /opt.
    local instance units="$work/units" report
    instance="$(systemd-escape --path "$home")"
    mkdir -p "$units"
    local unit exposure
    for unit in sync backup; do
      cp -r "$work/root/lib/systemd/system/vaduserver-$unit@.service.d" "$units/"
      for kind in service timer; do
        sed "s|/opt/vaduserver/|$work/root/opt/vaduserver/|" \
          "$work/root/lib/systemd/system/vaduserver-$unit@.$kind" >"$units/vaduserver-$unit@$instance.$kind"
      done
      report="$(SYSTEMD_UNIT_PATH="$units:" systemd-analyze verify --man=no \
        "$units/vaduserver-$unit@$instance.service" "$units/vaduserver-$unit@$instance.timer" 2>&1)" ||
        report="${report:-systemd-analyze verify falhou}"
      check "systemd-analyze verify $unit${report:+: $report}" test -z "$report"
      exposure="$(SYSTEMD_UNIT_PATH="$units:" systemd-analyze security --offline=true \
        "$units/vaduserver-$unit@$instance.service" 2>/dev/null | sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*$/\1/p')"
      check "serviço $unit confinado: exposição ${exposure:-?} <= 2.5" awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.5) }'
    done
    check "serviço copia o banco da pasta instalada" grep -qxF \
      "ExecStart=/opt/vaduserver/bin/vaduserver-cli db backup" "$work/root/lib/systemd/system/vaduserver-backup@.service"
    check "serviço sincroniza a pasta instalada" grep -qxF \
      "ExecStart=/opt/vaduserver/bin/vaduserver-cli sync all" "$work/root/lib/systemd/system/vaduserver-sync@.service"
  else
    echo "ignorado: systemd-analyze não está instalado"
  fi

  # The status bar and the update check read the version embedded in the
  # executable: stripping must leave it.
  check "versão embutida no executável" grep -qF $'\x7fVaduFileVersion' "$work/root/opt/vaduserver/bin/vaduserver"

  # The unpacked program runs with the system's libraries only.
  local cli="$work/root/opt/vaduserver/bin/vaduserver-cli" before
  before="$(find "$work/root" | sort)"
  check "vaduserver-cli --version é a versão do pacote" \
    test "$(VADUSERVER_HOME="$work/home" "$cli" --version)" = "$(field Version)"
  mkdir -p "$work/home"
  check "vaduserver-cli db create" env VADUSERVER_HOME="$work/home" "$cli" db create "$work/home/VADUSERVER.FDB"
  check "banco criado" test -s "$work/home/VADUSERVER.FDB"
  check "nada escrito junto dos executáveis" test "$(find "$work/root" | sort)" = "$before"
  finish
}

# ---- install ----------------------------------------------------------------
skip() {
  echo "ignorado: $*"
  exit 77
}

installed() {
  local status
  status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
  [ -n "$status" ] && [ "$status" != not-installed ]
}
not_installed() { ! installed; }
installed_version() { dpkg-query -W -f='${Version}' "$package" 2>/dev/null; }

# The package alone: what it only recommends (pkexec) stays out.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "$@"
}

property() { sed -n "s/^$1=\(.*\)\r\?$/\1/p" "$home/VaduServer.properties" | tr -d '\r'; }

sysdba_password() {
  sed -n 's/^ISC_PASSWORD=//p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null | head -n 1 | sed 's/^"\(.*\)"$/\1/'
}

server_answers() {
  local answer
  answer="$(ISC_USER=SYSDBA ISC_PASSWORD="$(sysdba_password)" fbsvcmgr localhost:service_mgr \
    info_server_version 2>&1)" && return 0
  ! grep -qiE 'unable to complete network request|connection refused' <<<"$answer"
}

# The machine's Firebird server as its init script runs it, where no init
# system does: /usr/sbin/firebird as the firebird user.
start_server() {
  setsid setpriv --reuid firebird --regid firebird --init-groups -- /usr/sbin/firebird \
    </dev/null >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    server_answers && return 0
    sleep 0.1
  done
  return 1
}
stop_server() {
  [ -n "${server_pid:-}" ] || return 0
  kill "$server_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$server_pid" 2>/dev/null || true
  server_pid=""
}

# SQL on the security database of the machine's Firebird server: through the
# server when it runs (a scratch database gives the connection), else on the
# file itself as the server's user.
security_sql() {
  if server_answers; then
    local scratch
    scratch="$(mktemp -d)"
    chown firebird "$scratch"
    printf "CREATE DATABASE 'localhost:%s';\n%s\nDROP DATABASE;\n" "$scratch/consulta.fdb" "$1" |
      ISC_USER=SYSDBA ISC_PASSWORD="$(sysdba_password)" isql-fb -q 2>&1
    rm -rf "$scratch"
  else
    printf '%s\n' "$1" |
      runuser -u firebird -- isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb 2>&1
  fi
}
database_user_exists() {
  security_sql "SELECT COUNT(*) FROM SEC\$USERS WHERE SEC\$USER_NAME = 'VADUSERVER';" |
    awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }' | grep -qx 1
}

# One value of the installed database, as the program reaches it: through the
# server with the program's database user, or the file itself.
database_value() {
  local target="$home/VADUSERVER.FDB" answer
  if server_answers; then target="localhost:$target"; fi
  answer="$(printf '%s\n' "$1" | ISC_USER="$(property Server.DatabaseUser)" \
    ISC_PASSWORD="$(property Server.DatabasePassword)" runuser -u firebird -- isql-fb -q "$target" 2>&1)"
  awk 'NF == 1 && $1 !~ /^=+$/ { value = $1 } END { print value }' <<<"$answer"
}
table_exists() {
  test "$(database_value "SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = '$1';")" = 1
}
database_owner() {
  database_value "SELECT TRIM(RDB\$OWNER_NAME) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'RDB\$DATABASE';"
}

# What an operator does, as a member of the vaduserver group.
as_operator() { runuser -u "$operator" -- "$@"; }
operator_cannot() { ! as_operator sh -c "$1" 2>/dev/null; }

# The service's command line confined as its unit confines it, where systemd
# cannot run it: the service user with no new privileges and no capabilities,
# a private /tmp, the home folders hidden, the whole system read-only except
# the program folder, and no memory both writable and executable (where the
# kernel has PR_SET_MDWE).
deny_write_execute='
import ctypes, os, sys
ctypes.CDLL(None).prctl(65, 1, 0, 0, 0)
os.execv(sys.argv[1], sys.argv[1:])'
as_service() {
  if ! unshare --mount --propagation private true 2>/dev/null; then
    # Without mount namespaces: the user and the privileges only, and the
    # embedded engine's lock files in a folder of their own, as in the
    # service's private /tmp.
    local lock code=0
    lock="$(mktemp -d)"
    chown vaduserver "$lock"
    setpriv --reuid vaduserver --regid vaduserver --init-groups --no-new-privs --bounding-set=-all \
      --inh-caps=-all -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 VADUSERVER_HOME="$home" FIREBIRD_LOCK="$lock" \
      python3 -c "$deny_write_execute" "$@" || code=$?
    rm -rf "$lock"
    return "$code"
  fi
  unshare --mount --propagation private -- sh -c '
    home="$1" mdwe="$2"
    shift 2
    mount -t tmpfs -o mode=1777 tmpfs /tmp && mount -t tmpfs tmpfs /home && mount -t tmpfs tmpfs /root &&
      mount --bind "$home" "$home" && mount -o remount,bind,ro / &&
      exec setpriv --reuid vaduserver --regid vaduserver --init-groups --no-new-privs --bounding-set=-all \
        --inh-caps=-all -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 VADUSERVER_HOME="$home" \
        python3 -c "$mdwe" "$@"' \
    _ "$home" "$deny_write_execute" "$@"
}

# A synchronisation of the installed folder against the stand-in web system
# on loopback, then the report, as the service runs them.
sync_test() {
  local websim="$build_dir/tools/websim/websim" key=SERVIDOR-TESTE-PACOTE service_key=chave-teste-pacote
  [ -x "$websim" ] || { fail "websim não foi construído"; return; }
  websim_dir="$(mktemp -d)"
  python3 "$source_dir/tools/demo-data/demo_data.py" "$websim_dir/fixtures" "$websim_dir/offline.sql" "$key" \
    >/dev/null
  coproc WEBSIM { exec "$websim" --fixtures "$websim_dir/fixtures" --log "$websim_dir/requests.log" \
    --service-key "$service_key" --host 127.0.0.1 --port 0 --exit-on-stdin-eof 2>/dev/null; }
  websim_pid=$WEBSIM_PID
  local port
  read -r -t 10 port <&"${WEBSIM[0]}" || { fail "o websim não respondeu"; return; }
  # What only root may set: where the data goes.
  sed -i "s|^Web.Host=.*|Web.Host=http://127.0.0.1\r|; s|^Web.Port=.*|Web.Port=$port\r|; \
s|^Web.ServiceKey=.*|Web.ServiceKey=$service_key\r|" "$home/VaduWeb.properties"
  sed -i "s|^Server.InternetCheckUrl=.*|Server.InternetCheckUrl=http://127.0.0.1:$port/rest/status\r|" \
    "$home/VaduServer.properties"
  check "servidor registrado pelo usuário do serviço" as_service /opt/vaduserver/bin/vaduserver-cli \
    server register "$key"
  check "sincronização como o serviço a roda" as_service /opt/vaduserver/bin/vaduserver-cli sync all
  local status
  status="$(as_service /opt/vaduserver/bin/vaduserver-cli status 2>&1)" || fail "status: $status"
  check "relatório lista os eventos sincronizados" grep -q "Festival de Verão" <<<"$status"
  kill "$websim_pid" 2>/dev/null || true
  backup_test
}

# A backup as the timer's service makes it, verified and restored beside the
# database by the service's user.
backup_test() {
  local copy
  copy="$(as_service /opt/vaduserver/bin/vaduserver-cli db backup 2>/dev/null)"
  check "cópia de segurança na pasta instalada" test -s "$copy" -a "$(dirname "$copy")" = "$home/CopiasSeguranca"
  check "cópia de segurança íntegra" as_service /opt/vaduserver/bin/vaduserver-cli db verify "$copy"
  check "status diz a última cópia" grep -q "Última cópia de segurança: " \
    <<<"$(as_service /opt/vaduserver/bin/vaduserver-cli status 2>&1)"

}

# The layout of earlier versions, which an upgrade moves over: the settings
# name SYSDBA with the server's password, and the database (the same rows) is
# SYSDBA's.
make_earlier_layout() {
  local scratch from="$home/VADUSERVER.FDB" to
  scratch="$(mktemp -d)"
  chown firebird "$scratch"
  to="$scratch/VADUSERVER.FDB"
  # A file the server holds is reached through it, never beside it.
  if server_answers; then
    from="localhost:$from" to="localhost:$to"
  fi
  ISC_USER=SYSDBA ISC_PASSWORD="$(sysdba_password)" runuser -u firebird -- \
    timeout 120 gbak -b "$from" "$scratch/copia.fbk"
  ISC_USER=SYSDBA ISC_PASSWORD="$(sysdba_password)" runuser -u firebird -- \
    timeout 120 gbak -c "$scratch/copia.fbk" "$to"
  chown firebird:vaduserver "$scratch/VADUSERVER.FDB"
  chmod 0660 "$scratch/VADUSERVER.FDB"
  mv -f "$scratch/VADUSERVER.FDB" "$home/VADUSERVER.FDB"
  rm -rf "$scratch"
  sed -i "s|^Server.Database=.*|Server.Database=localhost:$home/VADUSERVER.FDB\r|; \
s|^Server.DatabaseUser=.*|Server.DatabaseUser=SYSDBA\r|; \
s|^Server.DatabasePassword=.*|Server.DatabasePassword=$(sysdba_password)\r|" "$home/VaduServer.properties"
  chmod 0660 "$home/VaduServer.properties"
}

# An operator's package, signed by another key, unsigned or changed after the
# vendor signed it, never gets installed by the update helper; the vendor's
# package of the version asked for does.
update_helper_test() {
  local helper=/opt/vaduserver/bin/vaduserver-update version="$1" refused
  update_dir="$(mktemp -d)"
  chmod 0755 "$update_dir"
  mkdir -p "$update_dir/pacote/DEBIAN"
  printf 'Package: %s\nVersion: 9.9.9.9\nArchitecture: all\nMaintainer: x <x@x.example>\nDescription: x\n' \
    "$package" >"$update_dir/pacote/DEBIAN/control"
  printf '#!/bin/sh\ntouch %s/instalado\n' "$update_dir" >"$update_dir/pacote/DEBIAN/postinst"
  chmod 0755 "$update_dir/pacote/DEBIAN/postinst"
  dpkg-deb --root-owner-group --build "$update_dir/pacote" "$update_dir/sem-assinatura.deb" >/dev/null
  cp "$update_dir/sem-assinatura.deb" "$update_dir/outra-chave.deb"
  mkdir -m 0700 "$update_dir/gnupg"
  gpg --homedir "$update_dir/gnupg" --batch --quiet --passphrase '' --quick-gen-key \
    "Outro <outro@example.com>" ed25519 sign never 2>/dev/null
  "$source_dir/scripts/package-deb.sh" --sign "$update_dir/gnupg" "$update_dir/outra-chave.deb"
  gpgconf --homedir "$update_dir/gnupg" --kill gpg-agent 2>/dev/null || true
  # One byte of the vendor's package changed, inside its data.
  cp "$deb" "$update_dir/alterado.deb"
  python3 - "$update_dir/alterado.deb" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0xFF
open(sys.argv[1], "wb").write(data)
PY
  chown -R "$operator" "$update_dir"
  local case_file case_version
  for case_file in sem-assinatura:9.9.9.9 outra-chave:9.9.9.9 alterado:"$version" vendedor:9.9.9.9; do
    case_version="${case_file#*:}"
    case_file="${case_file%%:*}"
    [ "$case_file" = vendedor ] && cp "$deb" "$update_dir/vendedor.deb"
    refused=0
    "$helper" "$update_dir/$case_file.deb" "$case_version" >"$update_dir/saida" 2>&1 || refused=$?
    check "auxiliar recusa o pacote $case_file (versão $case_version): $(tail -n 1 "$update_dir/saida")" \
      test "$refused" = 2
  done
  check "nada instalado pelos pacotes recusados" test ! -e "$update_dir/instalado" -a "$(installed_version)" = "$version"
  check "auxiliar só roda como root" operator_cannot "$helper $deb $version"
  check "auxiliar instala o pacote do fornecedor da versão pedida" "$helper" "$deb" "$version"
  check "pacote do fornecedor instalado" test "$(installed_version)" = "$version"
}

install_test() {
  local with_server="$1"
  deb="$(the_deb)"
  [ "$(id -u)" = 0 ] || skip "precisa ser root"
  # A network of its own: the Firebird server this test starts, or the lack
  # of one, is seen by this test only, never by the database suites running
  # beside it (they try a server on localhost first).
  if [ -z "${VADU_PACKAGE_TEST_NETNS:-}" ] && unshare --net true 2>/dev/null; then
    exec unshare --net -- env VADU_PACKAGE_TEST_NETNS=1 "$0" "$mode" "$build_dir" "$out"
  fi
  if [ -n "${VADU_PACKAGE_TEST_NETNS:-}" ]; then
    ip link set lo up
  elif [ "$with_server" = 1 ]; then
    skip "sem rede própria (unshare --net), o servidor Firebird chegaria aos testes de banco ao lado"
  fi
  [ "${VADU_SKIP_PACKAGE_INSTALL:-0}" != 1 ] || skip "VADU_SKIP_PACKAGE_INSTALL=1"
  command -v apt-get >/dev/null || skip "apt-get não está disponível"
  command -v fbsvcmgr >/dev/null || skip "fbsvcmgr não está disponível"
  [ -r /etc/firebird/3.0/SYSDBA.password ] || skip "a senha do SYSDBA do servidor Firebird não é conhecida"

  # One install test at a time on the machine, whichever build runs it.
  local lock_dir=/run/lock
  [ -d "$lock_dir" ] || lock_dir=/tmp
  exec 9>"$lock_dir/vaduserver-package-test.lock"
  flock -w 600 9 || skip "outro teste de instalação não terminou"
  ! installed || skip "o pacote $package já está instalado nesta máquina"
  [ ! -e "$home" ] || skip "$home já existe nesta máquina"
  # Only this package: a dependency to install could start services.
  local plan
  plan="$(apt-get -s --no-install-recommends install "$deb" 2>&1 | sed -n 's/^Inst \([^ ]*\).*/\1/p')"
  [ "$plan" = "$package" ] || skip "a instalação traria outros pacotes: $(echo "$plan" | tr '\n' ' ')"

  server_pid=""
  if [ "$with_server" = 1 ]; then
    server_answers || start_server || skip "o servidor Firebird da máquina não iniciou"
    echo "--- servidor Firebird da máquina em localhost (pid ${server_pid:-de fora deste teste})"
  else
    ! server_answers || skip "um servidor Firebird responde nesta máquina"
    echo "--- nenhum servidor Firebird em localhost"
  fi

  had_group=0 had_user=0 had_database_user=0
  getent group vaduserver >/dev/null && had_group=1
  getent passwd vaduserver >/dev/null && had_user=1
  database_user_exists && had_database_user=1
  operator="vaduop$$"
  cleanup() {
    if [ -n "${websim_pid:-}" ]; then kill "$websim_pid" 2>/dev/null || true; fi
    if installed; then apt_get purge "$package" >/dev/null 2>&1 || dpkg --purge "$package" >/dev/null 2>&1 || true; fi
    stop_server
    if [ "$had_database_user" = 0 ] && database_user_exists; then
      security_sql "DROP USER VADUSERVER USING PLUGIN Srp; COMMIT;" >/dev/null || true
    fi
    rm -rf "$home"
    if [ -e /opt/vaduserver ] && [ -z "$(dpkg -S /opt/vaduserver 2>/dev/null)" ]; then rm -rf /opt/vaduserver; fi
    if getent passwd "$operator" >/dev/null; then userdel "$operator" || true; fi
    if [ "$had_user" = 0 ] && getent passwd vaduserver >/dev/null; then userdel vaduserver || true; fi
    if [ "$had_group" = 0 ] && getent group vaduserver >/dev/null; then groupdel vaduserver || true; fi
    rm -rf "${decoy:-}" "${websim_dir:-}" "${update_dir:-}"
  }
  trap cleanup EXIT

  echo "--- apt-get install $deb"
  apt_get install "$deb" || { fail "apt-get install"; finish; }
  useradd --no-create-home --no-user-group --gid users --groups vaduserver --shell /usr/sbin/nologin "$operator"

  check "grupo vaduserver" getent group vaduserver
  check "usuário do serviço de sincronização" test "$(id -gn vaduserver 2>/dev/null)" = vaduserver
  check "pasta do programa de root:vaduserver, 3775" test "$(stat -c '%U:%G %a' "$home")" = "root:vaduserver 3775"
  for folder in Logs Temp; do
    check "pasta $folder gravável pelo grupo" test "$(stat -c '%G %a' "$home/$folder")" = "vaduserver 2775"
    check "operador grava em $folder" as_operator touch "$home/$folder/do-operador"
    rm -f "$home/$folder/do-operador"
  done
  for file in VaduServer.properties VaduWeb.properties; do
    check "$file de root, legível pelo grupo" test "$(stat -c '%U:%G %a' "$home/$file")" = "root:vaduserver 640"
    check "operador lê $file" as_operator test -r "$home/$file"
    check "operador não altera $file" operator_cannot "echo Web.Host=outro >>$home/$file"
    check "operador não substitui $file" operator_cannot "cp $home/$file /tmp/$operator.p && mv -f /tmp/$operator.p $home/$file"
    check "operador não apaga $file" operator_cannot "rm -f $home/$file"
    rm -f "/tmp/$operator.p"
  done
  local sysdba
  sysdba="$(sysdba_password)"
  check "senha do SYSDBA fora do alcance dos operadores" \
    operator_cannot "grep -rqF -- '$sysdba' $home /etc/firebird/3.0/SYSDBA.password"
  check "Server.Database é o banco desta máquina" test "$(property Server.Database)" = "$home/VADUSERVER.FDB"
  check "usuário próprio no banco" test "$(property Server.DatabaseUser)" = VADUSERVER
  check "senha própria do banco" test -n "$(property Server.DatabasePassword)" -a \
    "$(property Server.DatabasePassword)" != "$sysdba"
  check "usuário do banco criado no servidor Firebird" database_user_exists
  check "banco do usuário do servidor Firebird e do grupo" \
    test "$(stat -c '%U:%G %a' "$home/VADUSERVER.FDB")" = "firebird:vaduserver 660"
  check "banco pertence ao usuário próprio" test "$(database_owner)" = VADUSERVER
  check "banco atualizado (tabela CAIXA)" table_exists CAIXA
  check "sem resto da configuração" test -z "$(find /var/lib -maxdepth 1 -name '.vaduserver-configuracao.*')"
  local timer_link backup_link
  timer_link="/etc/systemd/system/timers.target.wants/vaduserver-sync@$(systemd-escape --path "$home").timer"
  backup_link="/etc/systemd/system/timers.target.wants/vaduserver-backup@$(systemd-escape --path "$home").timer"
  if command -v systemctl >/dev/null; then
    check "sincronização periódica habilitada" test -L "$timer_link"
    check "cópias de segurança periódicas habilitadas" test -L "$backup_link"
  fi
  check "pasta das cópias de segurança do grupo" \
    test "$(stat -c '%U:%G %a' "$home/CopiasSeguranca")" = "root:vaduserver 2775"

  local version
  version="$(dpkg-deb --field "$deb" Version)"
  check "vaduserver-cli --version do usuário do serviço" \
    test "$(runuser -u vaduserver -- vaduserver-cli --version)" = "$version"
  local refusal
  refusal="$(VADUSERVER_HOME="$home" /opt/vaduserver/bin/vaduserver-cli --version 2>&1)" &&
    fail "root roda vaduserver-cli na pasta instalada"
  check "root recusado, com o usuário certo na mensagem" grep -q "sudo -u vaduserver" <<<"$refusal"
  check "nada escrito em /opt/vaduserver" \
    test "$(find /opt/vaduserver -type f | sort | tr '\n' ' ')" = \
    "/opt/vaduserver/bin/vaduserver /opt/vaduserver/bin/vaduserver-cli /opt/vaduserver/bin/vaduserver-update /opt/vaduserver/share/VaduServer.properties /opt/vaduserver/share/VaduWeb.properties /opt/vaduserver/share/vaduserver-update.gpg "

  sync_test

  # Installing the same version again (as an upgrade does) keeps the settings
  # and the database.
  sed -i 's/^Server\.StatusBar=.*$/Server.StatusBar=Festival de teste\r/' "$home/VaduServer.properties"
  # Configuring follows no link left in the program folder.
  decoy="$(mktemp -d)"
  chmod 0700 "$decoy"
  echo segredo >"$decoy/arquivo"
  chmod 0600 "$decoy/arquivo"
  mv "$home/Temp" "$home/Temp.antes"
  ln -s "$decoy" "$home/Temp"
  rm "$home/VaduWeb.properties"
  ln -s "$decoy/arquivo" "$home/VaduWeb.properties"
  make_earlier_layout
  check "banco da versão anterior é do SYSDBA" test "$(database_owner)" = SYSDBA
  echo "--- apt-get install --reinstall $deb"
  apt_get install --reinstall "$deb" || fail "apt-get install --reinstall"
  check "reinstalação mantém as configurações" test "$(property Server.StatusBar)" = "Festival de teste"
  check "reinstalação mantém o banco" table_exists CAIXA
  check "atualização passa ao usuário próprio" test "$(property Server.DatabaseUser)" = VADUSERVER -a \
    "$(property Server.DatabasePassword)" != "$sysdba" -a "$(property Server.Database)" = "$home/VADUSERVER.FDB"
  check "atualização passa o banco ao usuário próprio" test "$(database_owner)" = VADUSERVER
  check "banco anterior guardado só para root" \
    test "$(stat -c '%U:%G %a' "$home/VADUSERVER.FDB.anterior")" = "root:root 600"
  check "atualização tira a senha do SYSDBA do alcance dos operadores" \
    operator_cannot "grep -rqF -- '$sysdba' $home"
  check "atualização mantém as vendas sincronizadas" grep -q "Festival de Verão" \
    <<<"$(as_service /opt/vaduserver/bin/vaduserver-cli status 2>&1)"
  check "reinstalação não segue links" \
    test "$(stat -c '%U:%G %a' "$decoy" "$decoy/arquivo" | tr '\n' ' ')$(cat "$decoy/arquivo")" = \
    "root:root 700 root:root 600 segredo"
  check "reinstalação troca o link por um arquivo de root" \
    test "$(stat -c '%F %U:%G %a' "$home/VaduWeb.properties")" = "regular file root:vaduserver 640"
  rm "$home/Temp"
  mv "$home/Temp.antes" "$home/Temp"
  if command -v systemctl >/dev/null; then
    check "reinstalação mantém a sincronização periódica" test -L "$timer_link"
  fi

  update_helper_test "$version"

  echo "--- apt-get remove $package"
  apt_get remove "$package" || fail "apt-get remove"
  check "remoção tira o programa" test ! -e /opt/vaduserver/bin/vaduserver
  check "remoção deixa o banco" test -s "$home/VADUSERVER.FDB"
  check "remoção deixa as configurações" test -f "$home/VaduServer.properties"

  echo "--- apt-get purge $package"
  apt_get purge "$package" </dev/null || fail "apt-get purge"
  check "expurgo deixa o banco" test -s "$home/VADUSERVER.FDB"
  check "expurgo tira as configurações" test ! -e "$home/VaduServer.properties"
  check "expurgo tira a pasta do auxiliar de atualização" test ! -e /var/cache/vaduserver
  check "pacote expurgado" not_installed
  check "expurgo desabilita a sincronização periódica" test ! -e "$timer_link" -a ! -L "$timer_link"
  check "expurgo desabilita as cópias periódicas" test ! -e "$backup_link" -a ! -L "$backup_link"
  check "expurgo deixa as cópias de segurança" test -d "$home/CopiasSeguranca"
  finish
}

case "$mode" in
  build) build_package ;;
  contents) contents_test ;;
  install) install_test 0 ;;
  install-server) install_test 1 ;;
  *)
    echo "Uso: $0 build|contents|install|install-server BUILD_DIR OUT" >&2
    exit 2
    ;;
esac

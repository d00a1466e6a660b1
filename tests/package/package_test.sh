#!/usr/bin/env bash
# Tests of the Debian package.
#
#   package_test.sh build    BUILD_DIR OUT   cpack builds the package into OUT
#   package_test.sh contents BUILD_DIR OUT   control fields, files, desktop entry,
#                                            units; the unpacked program runs
#   package_test.sh install  BUILD_DIR OUT   installs it for real, checks the
#                                            program folder and the database,
#                                            removes it, purges it
#
# The install test runs only as root, on a machine without a vaduserver
# package or /var/lib/vaduserver, where apt would install this package and
# nothing else; it exits 77 (skipped) otherwise. It starts, stops and
# configures no Firebird server, and leaves the machine as it found it: the
# package purged, the program folder and the group removed when it made them.
set -euo pipefail

mode="$1"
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
  cpack --config "$build_dir/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
  }
  mv "$out"/cpack/*.deb "$out/"
  rm -rf "$out/cpack"
  deb="$(the_deb)"
  local version
  version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")"
  check "nome do arquivo ${package}_${version}_amd64.deb" \
    test "$(basename "$deb")" = "${package}_${version}_amd64.deb"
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
    ./usr/bin/vaduserver ./usr/bin/vaduserver-cli; do
    check "executável $exe" has_line "$files" "-rwxr-xr-x root/root $exe"
  done
  for file in ./opt/vaduserver/share/VaduServer.properties ./opt/vaduserver/share/VaduWeb.properties \
    ./usr/share/applications/vaduserver.desktop \
    ./lib/systemd/system/vaduserver-sync@.service ./lib/systemd/system/vaduserver-sync@.timer \
    ./lib/systemd/system/vaduserver-sync@.service.d/vaduserver.conf; do
    check "arquivo $file" has_line "$files" "-rw-r--r-- root/root $file"
  done
  for size in 16 24 32 48 64 128 256; do
    check "ícone ${size}x${size}" has_line "$files" \
      "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/vaduserver.png"
  done
  local strays
  strays="$(awk '{ print $NF }' <<<"$listing" | grep -v '/$' |
    grep -Ev '^\./(opt/vaduserver/|usr/bin/vaduserver(-cli)?$|usr/share/applications/vaduserver\.desktop$|usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/vaduserver\.png$|lib/systemd/system/vaduserver-sync@\.(service|timer|service\.d/vaduserver\.conf)$)' ||
    true)"
  check "nada fora dos lugares do programa${strays:+: $strays}" test -z "$strays"

  dpkg-deb -x "$deb" "$work/root"
  dpkg-deb --control "$deb" "$work/control"
  if command -v shellcheck >/dev/null; then
    for script in "$work"/control/{postinst,prerm,postrm} "$work"/root/usr/bin/vaduserver{,-cli}; do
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
    cp -r "$work/root/lib/systemd/system/vaduserver-sync@.service.d" "$units/"
    for kind in service timer; do
      sed "s|/opt/vaduserver/|$work/root/opt/vaduserver/|" "$work/root/lib/systemd/system/vaduserver-sync@.$kind" \
        >"$units/vaduserver-sync@$instance.$kind"
    done
    report="$(SYSTEMD_UNIT_PATH="$units:" systemd-analyze verify --man=no \
      "$units/vaduserver-sync@$instance.service" "$units/vaduserver-sync@$instance.timer" 2>&1)" ||
      report="${report:-systemd-analyze verify falhou}"
    check "systemd-analyze verify${report:+: $report}" test -z "$report"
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

# The package alone: what it only recommends (pkexec) stays out.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "$@"
}

property() { sed -n "s/^$1=\(.*\)\r\?$/\1/p" "$home/VaduServer.properties" | tr -d '\r'; }

table_exists() {
  local count
  count="$(printf "SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = '%s';\n" "$1" |
    isql-fb -q -user SYSDBA "$home/VADUSERVER.FDB" 2>/dev/null | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }')"
  [ "$count" = 1 ]
}

install_test() {
  deb="$(the_deb)"
  [ "$(id -u)" = 0 ] || skip "precisa ser root"
  [ "${VADU_SKIP_PACKAGE_INSTALL:-0}" != 1 ] || skip "VADU_SKIP_PACKAGE_INSTALL=1"
  command -v apt-get >/dev/null || skip "apt-get não está disponível"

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

  had_group=0 had_user=0
  getent group vaduserver >/dev/null && had_group=1
  getent passwd vaduserver >/dev/null && had_user=1
  cleanup() {
    if installed; then apt_get purge "$package" >/dev/null 2>&1 || dpkg --purge "$package" >/dev/null 2>&1 || true; fi
    rm -rf "$home"
    if [ -e /opt/vaduserver ] && [ -z "$(dpkg -S /opt/vaduserver 2>/dev/null)" ]; then rm -rf /opt/vaduserver; fi
    if [ "$had_user" = 0 ] && getent passwd vaduserver >/dev/null; then userdel vaduserver || true; fi
    if [ "$had_group" = 0 ] && getent group vaduserver >/dev/null; then groupdel vaduserver || true; fi
    if [ -n "${decoy:-}" ]; then rm -rf "$decoy"; fi
  }
  trap cleanup EXIT

  echo "--- apt-get install $deb"
  apt_get install "$deb" || { fail "apt-get install"; finish; }

  check "grupo vaduserver" getent group vaduserver
  check "usuário do serviço de sincronização" test "$(id -gn vaduserver 2>/dev/null)" = vaduserver
  check "pasta do programa de root:vaduserver, 2775" test "$(stat -c '%U:%G %a' "$home")" = "root:vaduserver 2775"
  for folder in Logs Temp; do
    check "pasta $folder gravável pelo grupo" test "$(stat -c '%G %a' "$home/$folder")" = "vaduserver 2775"
  done
  for file in VaduServer.properties VaduWeb.properties; do
    check "$file só para root e o grupo" test "$(stat -c '%U:%G %a' "$home/$file")" = "root:vaduserver 660"
  done
  check "banco do usuário do servidor Firebird" test "$(stat -c '%U %a' "$home/VADUSERVER.FDB")" = "firebird 660"
  check "Server.Database servido pelo Firebird local" \
    test "$(property Server.Database)" = "localhost:$home/VADUSERVER.FDB"
  check "banco atualizado (tabela CAIXA)" table_exists CAIXA
  check "sem resto da criação do banco" test -z "$(find "$home" -maxdepth 1 -name '.novo-banco.*')"
  local timer_link
  timer_link="/etc/systemd/system/timers.target.wants/vaduserver-sync@$(systemd-escape --path "$home").timer"
  if command -v systemctl >/dev/null; then
    check "sincronização periódica habilitada" test -L "$timer_link"
  fi

  local version
  version="$(dpkg-deb --field "$deb" Version)"
  check "vaduserver-cli --version instalado" \
    test "$(VADUSERVER_HOME="$home" /opt/vaduserver/bin/vaduserver-cli --version)" = "$version"
  check "vaduserver-cli pelo lançador de /usr/bin" test "$(vaduserver-cli --version)" = "$version"
  check "db create na pasta instalada" env VADUSERVER_HOME="$home" /opt/vaduserver/bin/vaduserver-cli \
    db create "$home/teste-instalacao.FDB"
  check "banco de teste criado" test -s "$home/teste-instalacao.FDB"
  rm -f "$home/teste-instalacao.FDB"
  check "nada escrito em /opt/vaduserver" \
    test "$(find /opt/vaduserver -type f | sort | tr '\n' ' ')" = \
    "/opt/vaduserver/bin/vaduserver /opt/vaduserver/bin/vaduserver-cli /opt/vaduserver/share/VaduServer.properties /opt/vaduserver/share/VaduWeb.properties "

  # Installing the same version again (as an upgrade does) keeps what the
  # operators changed and the database.
  sed -i 's/^Server\.StatusBar=.*$/Server.StatusBar=Festival de teste\r/' "$home/VaduServer.properties"
  # The group may put links in the program folder: configuring follows none.
  decoy="$(mktemp -d)"
  chmod 0700 "$decoy"
  echo segredo >"$decoy/arquivo"
  chmod 0600 "$decoy/arquivo"
  mv "$home/Temp" "$home/Temp.antes"
  ln -s "$decoy" "$home/Temp"
  rm "$home/VaduWeb.properties"
  ln -s "$decoy/arquivo" "$home/VaduWeb.properties"
  echo "--- apt-get install --reinstall $deb"
  apt_get install --reinstall "$deb" || fail "apt-get install --reinstall"
  check "reinstalação mantém as configurações" test "$(property Server.StatusBar)" = "Festival de teste"
  check "reinstalação mantém o banco" table_exists CAIXA
  check "reinstalação não segue links do grupo" \
    test "$(stat -c '%U:%G %a' "$decoy" "$decoy/arquivo" | tr '\n' ' ')$(cat "$decoy/arquivo")" = \
    "root:root 700 root:root 600 segredo"
  rm "$home/Temp" "$home/VaduWeb.properties"
  mv "$home/Temp.antes" "$home/Temp"
  if command -v systemctl >/dev/null; then
    check "reinstalação mantém a sincronização periódica" test -L "$timer_link"
  fi

  echo "--- apt-get remove $package"
  apt_get remove "$package" || fail "apt-get remove"
  check "remoção tira o programa" test ! -e /opt/vaduserver/bin/vaduserver
  check "remoção deixa o banco" test -s "$home/VADUSERVER.FDB"
  check "remoção deixa as configurações" test -f "$home/VaduServer.properties"

  echo "--- apt-get purge $package"
  apt_get purge "$package" </dev/null || fail "apt-get purge"
  check "expurgo deixa o banco" test -s "$home/VADUSERVER.FDB"
  check "expurgo tira as configurações" test ! -e "$home/VaduServer.properties"
  check "pacote expurgado" not_installed
  check "expurgo desabilita a sincronização periódica" test ! -e "$timer_link" -a ! -L "$timer_link"
  finish
}

case "$mode" in
  build) build_package ;;
  contents) contents_test ;;
  install) install_test ;;
  *)
    echo "Uso: $0 build|contents|install BUILD_DIR OUT" >&2
    exit 2
    ;;
esac

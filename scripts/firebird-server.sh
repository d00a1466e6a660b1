#!/usr/bin/env bash
# A private Firebird 3 server on 127.0.0.1 for the database test suites.
#
#   scripts/firebird-server.sh start   configures and starts it, then prints
#                                      VADU_TEST_FB_SERVER=127.0.0.1/PORT and
#                                      VADU_TEST_FB_PASSWORD=... on stdout
#   scripts/firebird-server.sh stop    stops it and removes its files
#   scripts/firebird-server.sh restart starts it again on the same port with the
#                                      same password (after a crash of the server)
#
# VADU_FB_STATE_DIR names the state folder, so that a test may run a second,
# private server of its own (one it may kill) beside the shared one.
#
# It runs the installed firebird3.0-server binary with a configuration root of
# its own (FIREBIRD=...): its own security database with its own SYSDBA
# password (VADU_TEST_FB_PASSWORD when set, otherwise a random one), its own
# lock folder and a free loopback port. The system's Firebird configuration and
# service are left alone. Needs root (as scripts/deps.sh) or a user that can
# read the installed security database.
set -euo pipefail

repo_dir="$(cd "$(dirname "$0")/.." && pwd)"
state_dir="${VADU_FB_STATE_DIR:-${TMPDIR:-/tmp}/vadu-firebird-server-$(printf '%s' "$repo_dir" | md5sum | cut -c1-8)}"
fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$fb_lib" ] || fb_lib="$(dirname "$(find /usr/lib -path '*firebird/3.0/firebird.msg' -print -quit 2>/dev/null)")"
server_bin=/usr/sbin/firebird
system_security=/var/lib/firebird/3.0/system/security3.fdb

log() { echo "firebird-server: $*" >&2; }

stop_server() {
  if [ -f "$state_dir/pid" ]; then
    local pid
    pid="$(cat "$state_dir/pid")"
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$state_dir"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

start_server() {
  for required in "$server_bin" "$system_security" "$fb_lib/firebird.msg"; do
    if [ ! -e "$required" ]; then
      log "$required is missing; run scripts/deps.sh (firebird3.0-server) first"
      exit 1
    fi
  done
  stop_server
  mkdir -p "$state_dir/lock" "$state_dir/tmp"
  chmod 700 "$state_dir"

  local password="${VADU_TEST_FB_PASSWORD:-}"
  [ -n "$password" ] || password="$(openssl rand -hex 12)"
  local port
  port="$(free_port)"

  # A configuration root of its own: the installed plugins and messages, a
  # private configuration and security database.
  for item in plugins lib UDF firebird.msg plugins.conf; do
    if [ -e "$fb_lib/$item" ]; then ln -s "$fb_lib/$item" "$state_dir/$item"; fi
  done
  # The character set module is refused when reached through a link: a copy.
  mkdir "$state_dir/intl"
  cp -L "$fb_lib/intl/fbintl.conf" "$fb_lib/intl/libfbintl.so" "$state_dir/intl/"
  cp "$system_security" "$state_dir/security3.fdb"
  cat >"$state_dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $state_dir/security3.fdb
AuthServer = Srp256, Srp
UserManager = Srp
WireCrypt = Enabled
CONF
  cat >"$state_dir/databases.conf" <<CONF
security.db = $state_dir/security3.fdb
{
	RemoteAccess = false
}
CONF

  export FIREBIRD="$state_dir" FIREBIRD_LOCK="$state_dir/lock" FIREBIRD_TMP="$state_dir/tmp"
  # The password goes to isql on its standard input, never on a command line.
  if ! isql-fb -q -user SYSDBA "$state_dir/security3.fdb" >"$state_dir/setup.log" 2>&1 <<SQL
CREATE OR ALTER USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
  then
    log "could not set the SYSDBA password:"
    cat "$state_dir/setup.log" >&2
    exit 1
  fi

  printf '%s\n' "$port" >"$state_dir/port"
  (umask 077 && printf '%s\n' "$password" >"$state_dir/password")
  run_server "$port" "$password"
}

# Starts the configured server and waits until it answers.
run_server() {
  local port="$1" password="$2"
  export FIREBIRD="$state_dir" FIREBIRD_LOCK="$state_dir/lock" FIREBIRD_TMP="$state_dir/tmp"
  setsid "$server_bin" >>"$state_dir/server.log" 2>&1 </dev/null &
  echo $! >"$state_dir/pid"

  local ready=0
  for _ in $(seq 1 100); do
    if fbsvcmgr "127.0.0.1/$port:service_mgr" -user SYSDBA -password "$password" -info_server_version \
      >/dev/null 2>&1; then
      ready=1
      break
    fi
    if ! kill -0 "$(cat "$state_dir/pid")" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if [ "$ready" != 1 ]; then
    log "the server did not answer on 127.0.0.1/$port:"
    cat "$state_dir/server.log" >&2 || true
    stop_server
    exit 1
  fi
  log "running on 127.0.0.1/$port (state in $state_dir)"
  echo "VADU_TEST_FB_SERVER=127.0.0.1/$port"
  echo "VADU_TEST_FB_PASSWORD=$password"
}

restart_server() {
  if [ ! -f "$state_dir/port" ] || [ ! -f "$state_dir/password" ]; then
    log "no server was started in $state_dir"
    exit 1
  fi
  local pid
  pid="$(cat "$state_dir/pid" 2>/dev/null || true)"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    sleep 0.2
  fi
  run_server "$(cat "$state_dir/port")" "$(cat "$state_dir/password")"
}

case "${1:-}" in
  start) start_server ;;
  restart) restart_server ;;
  stop) stop_server ;;
  *)
    echo "Usage: $0 start|stop|restart" >&2
    exit 2
    ;;
esac

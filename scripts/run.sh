#!/usr/bin/env bash
# The way in: builds, prepares a demo program folder (./demo, not versioned)
# with its properties files and a demo database, starts the stand-in web
# system (tools/websim) on loopback with demo data, registers the demo server,
# downloads the catalogue and starts the desktop program against it.
#
#   ./scripts/run.sh           the window (or, without a display, the same demo
#                              through vaduserver-cli)
#   ./scripts/run.sh --xvfb    the window under Xvfb: runs "Sincronizar Dados"
#                              and saves a screenshot (demo/screenshot.png)
#   ./scripts/run.sh --day     an operator's day under Xvfb at 1366x768, one
#                              picture per moment in demo/day/: the main
#                              window, the synchronisation, the dashboard, the
#                              web system going down, the read-only window and
#                              the night's closing report
#
# DEMO_DIR, SCREENSHOT and BUILD_DIR move the demo folder, the screenshot and
# the build; SKIP_BUILD=1 uses the build as it is (the tests do).
#
# Stopping the program (closing its window) stops the stand-in web system.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
mode=window
case "${1:-}" in
  --xvfb) mode=xvfb ;;
  --day) mode=day ;;
  "") ;;
  *) echo "Uso: $0 [--xvfb|--day]" >&2; exit 2 ;;
esac

build_dir="${BUILD_DIR:-build}"
demo="${DEMO_DIR:-$root/demo}"
server_key=0123456789abcdef0123456789abcdef
service_key=demo-service-key-5f1c

say() { echo "run.sh: $*"; }

# ---- build ---------------------------------------------------------------
if [ "${SKIP_BUILD:-0}" != 1 ]; then
./scripts/deps.sh
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  cmake -S . -B "$build_dir" >/dev/null
fi
targets=()
for t in vaduserver vaduserver-cli websim; do
  if cmake --build "$build_dir" --target help 2>/dev/null | grep -q "^$t:"; then targets+=("$t"); fi
done
cmake --build "$build_dir" --target "${targets[@]}" -j 2
fi

find_exe() { find "$build_dir" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1; }
gui="$(find_exe vaduserver)"
cli="$(find_exe vaduserver-cli)"
websim="$(find_exe websim)"
[ -n "$cli" ] || { say "vaduserver-cli não foi construído"; exit 1; }
[ -n "$websim" ] || { say "tools/websim não foi construído"; exit 1; }

# ---- demo folder ---------------------------------------------------------
rm -rf "$demo"
mkdir -p "$demo/websim/fixtures"
export VADUSERVER_HOME="$demo"
python3 tools/demo-data/demo_data.py "$demo/websim/fixtures" "$demo/offline.sql" "$server_key"

# The stand-in web system ends when this script does: its standard input is
# a pipe held by the script (--exit-on-stdin-eof), and the trap stops it too.
coproc WEBSIM { exec "$websim" --fixtures "$demo/websim/fixtures" --log "$demo/websim/requests.log" \
  --service-key "$service_key" --host 127.0.0.1 --port 0 --exit-on-stdin-eof 2>"$demo/websim/websim.err"; }
websim_pid=$WEBSIM_PID
trap 'kill "$websim_pid" 2>/dev/null || true' EXIT
read -r -t 10 port <&"${WEBSIM[0]}" || { say "o websim não respondeu"; exit 1; }
say "sistema web de demonstração em http://127.0.0.1:$port (chave do servidor $server_key)"

convert -size 640x220 xc:none -gravity center -font DejaVu-Sans-Bold -pointsize 46 \
  -fill '#5b7fb0' -annotate +0-30 'Festival de Verão' -font DejaVu-Sans -pointsize 22 \
  -fill '#7d8796' -annotate +0+40 'Servidor Local de Demonstração' "$demo/logo.png" 2>/dev/null || true

printf '%s\r\n' \
  "// Demonstração: gerado por scripts/run.sh" \
  "Server.Database=$demo/VADUSERVER.FDB" \
  "Server.DatabaseUser=SYSDBA" \
  "Server.DatabasePassword=plovudrin" \
  "Server.AppName=Festival de Verão" \
  "Server.StatusBar=Demonstração: sistema web em 127.0.0.1:$port" \
  "Server.WebSite=http://127.0.0.1:$port/rest/status" \
  "Server.LinkContato=mailto:contato@vadu.example" \
  "Server.AppLogo=$demo/logo.png" \
  "Server.InternetCheckUrl=http://127.0.0.1:$port/rest/status" \
  "Server.WebStatusSeconds=$([ "$mode" = day ] && echo 5 || echo 60)" >"$demo/VaduServer.properties"
printf '%s\r\n' \
  "Web.Host=http://127.0.0.1" \
  "Web.Port=$port" \
  "Web.AppPath=" \
  "Web.ServiceKey=$service_key" >"$demo/VaduWeb.properties"

# Each step says so and goes on when its command is not there yet.
cli_step() {
  local title="$1"; shift
  say "$title: vaduserver-cli $*"
  local code=0
  "$cli" "$@" || code=$?
  case $code in
    0) ;;
    2) say "  (comando indisponível nesta versão)" ;;
    *) say "  (falhou com código $code)" ;;
  esac
  return 0
}

cli_step "banco de dados" db create "$demo/VADUSERVER.FDB"
[ -f "$demo/VADUSERVER.FDB" ] || say "  (não foi possível criar o banco)"
cli_step "atualização do banco" db upgrade
cli_step "registro do servidor" server register "$server_key"
cli_step "catálogo" sync catalogue
if [ -f "$demo/VADUSERVER.FDB" ] && command -v isql-fb >/dev/null; then
  say "movimento offline dos terminais: $(grep -c INSERT "$demo/offline.sql") linhas"
  isql-fb -q -user SYSDBA -password plovudrin -ch WIN1252 -i "$demo/offline.sql" "$demo/VADUSERVER.FDB" \
    || say "  (não foi possível gravar o movimento offline)"
fi
for evento in 301 302; do cli_step "vendas já conhecidas pelo sistema web" sync download "$evento"; done

# ---- the program ---------------------------------------------------------
run_cli_demo() {
  cli_step "eventos abertos" events
  cli_step "upload do evento 301" sync upload 301
  say "pedidos recebidos pelo sistema web: $(wc -l <"$demo/websim/requests.log" 2>/dev/null || echo 0)"
}

if [ -z "$gui" ]; then
  say "o programa com janelas ainda não foi construído; demonstração pela linha de comando"
  run_cli_demo
  exit 0
fi

case "$mode" in
  xvfb)
    command -v xvfb-run >/dev/null || { say "xvfb-run não está instalado"; exit 1; }
    screenshot="${SCREENSHOT:-$demo/screenshot.png}"
    say "iniciando vaduserver no Xvfb; \"Sincronizar Dados\" e captura em $screenshot"
    # Alt+S runs "Sincronizar Dados", Alt+S again answers "Sim"; the
    # synchronisation window then opens on the events the stand-in listed.
    xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
      wait_for() { for i in $(seq "$1"); do eval "$2" && return 0; sleep 0.5; done; return 1; }
      "$1" & app=$!
      # The main window, once shown, carries the configured name in its caption.
      wait_for 120 "main=\$(xdotool search --onlyvisible --name \"[|] Vadu [|] Servidor Local\" 2>/dev/null | head -n 1); [ -n \"\$main\" ]"
      sleep 2
      for attempt in 1 2 3 4 5; do
        xdotool windowfocus --sync "$main" key alt+s 2>/dev/null || true
        wait_for 10 "box=\$(xdotool search --onlyvisible --name \"^Vadu [|] Servidor Local\$\" 2>/dev/null | head -n 1); [ -n \"\$box\" ]" && break
      done
      if [ -n "${box:-}" ]; then
        before=$(grep -c eventos/servidor "$3" 2>/dev/null || true)
        xdotool windowfocus --sync "$box" key alt+s 2>/dev/null || true
        wait_for 60 "[ \$(grep -c eventos/servidor \"$3\" 2>/dev/null || true) -gt ${before:-0} ]"
        sleep 3
      fi
      import -window root "$2" || true
      # The embedded database engine takes SIGTERM for itself: give it a
      # moment, then end the program for good.
      kill "$app" 2>/dev/null; sleep 2; kill -KILL "$app" 2>/dev/null; wait "$app" 2>/dev/null || true' \
      _ "$gui" "$screenshot" "$demo/websim/requests.log"
    [ -f "$screenshot" ] && say "captura salva em $screenshot"
    ;;
  day)
    command -v xvfb-run >/dev/null || { say "xvfb-run não está instalado"; exit 1; }
    mkdir -p "$demo/day"
    say "o dia do operador no Xvfb (1366x768); capturas em $demo/day"
    xvfb-run -a -s "-screen 0 1366x768x24" bash tools/demo-day/operator-day.sh "$gui" "$demo/day" \
      "$demo/websim/requests.log" "$websim_pid"
    # The night's closing report of the first event, as the command line writes it.
    QT_QPA_PLATFORM=offscreen "$cli" report --view fechamento --event 301 --format pdf --out "$demo/day/06-fechamento.pdf" \
      && pdftoppm -png -singlefile -scale-to 1366 "$demo/day/06-fechamento.pdf" "$demo/day/06-fechamento" \
      || say "  (o fechamento não foi gerado)"
    ls "$demo/day"
    ;;
  window)
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      say "sem tela gráfica (DISPLAY vazio): demonstração pela linha de comando"
      run_cli_demo
      exit 0
    fi
    say "iniciando vaduserver; feche a janela para encerrar"
    "$gui"
    ;;
esac

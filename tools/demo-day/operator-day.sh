#!/usr/bin/env bash
# An operator's day with the desktop program, driven by keys under an X
# server (scripts/run.sh --day starts it under Xvfb at 1366x768 with the demo
# folder and the stand-in web system); one picture per moment.
#
#   operator-day.sh PROGRAM OUT_DIR REQUEST_LOG WEBSIM_PID
set -uo pipefail
gui="$1" out="$2" requests="$3" websim_pid="$4"

wait_for() { for _ in $(seq "$1"); do eval "$2" && return 0; sleep 0.5; done; return 1; }
shot() { sleep "${2:-2}"; import -window root "$out/$1.png"; echo "operator-day: $1"; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Answers "Sim" to the question the last key brought up.
answer_yes() {
  local box
  wait_for 20 "box=\$(window '^Vadu [|] Servidor Local\$'); [ -n \"\$box\" ]" || return 1
  xdotool windowfocus --sync "$box" key alt+s 2>/dev/null
}

"$gui" & app=$!
wait_for 120 "main=\$(window '[|] Vadu [|] Servidor Local'); [ -n \"\$main\" ]"
# The board of the morning: the events, what waits to go up, the night's figures.
shot 01-principal 6

before=$(grep -c eventos/servidor "$requests" 2>/dev/null || true)
xdotool windowfocus --sync "$main" key alt+s 2>/dev/null
answer_yes
wait_for 60 "[ \$(grep -c eventos/servidor \"$requests\" 2>/dev/null || true) -gt ${before:-0} ]"
shot 02-sincronizacao 3

xdotool windowfocus --sync "$main" key alt+d 2>/dev/null
sleep 3
xdotool key F5 2>/dev/null
shot 03-dashboard 6
# "Fechar" of the dashboard.
xdotool mousemove 245 722 click 1 2>/dev/null
sleep 1
# "Cancelar" of the synchronisation window closes it: the board is in front.
xdotool windowfocus --sync "$main" key alt+c 2>/dev/null

# The web system goes down: the strip and the board turn red at the next check,
# and the synchronisation window opens read-only with the warning inside it.
kill "$websim_pid" 2>/dev/null
shot 04-sistema-web-fora 12
xdotool windowfocus --sync "$main" key alt+s 2>/dev/null
answer_yes
shot 05-sincronizacao-somente-leitura 8

# Closing with rows the web system has not received: the program asks first.
xdotool windowfocus --sync "$main" key ctrl+q 2>/dev/null
shot 07-fechar-com-pendentes 4

# The embedded database engine takes SIGTERM for itself: give it time to end.
kill "$app" 2>/dev/null
wait_for 20 "! kill -0 $app 2>/dev/null"

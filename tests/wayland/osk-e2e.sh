#!/usr/bin/env bash
# End to end: zerapi-osk in a headless sway types into a GTK 3 text app.
#   osk-e2e.sh ZERAPI_OSK TEXT_APP SCRIPT WORK_DIR [POINTER_TAP]
# The keyboard runs SCRIPT (the simulator's script commands) once the app's field has activated it; the
# app prints the code points of its text after every change, which must end as expected. A screenshot
# of the output goes to WORK_DIR/wayland-osk.png. With POINTER_TAP (zk-pointer-tap), a click on the space
# bar through a virtual pointer must add a space too. Then a fresh keyboard serves a second app whose
# field asks for digits: it must open on the symbols page (digits.zks beside SCRIPT checks it) and type.
# Then, with POINTER_TAP, a keyboard on real time (no script) serves a third app: a long press on ɔ with
# the pointer, slid to ɔ̃́ in the popup, must type it. Then clients nobody here wrote (foot, zenity, gedit),
# two apps one after the other (the second gets a fresh word), and phoc (on its X11 backend in an Xvfb
# display, for its seat), each part left out with a message where its program is missing. Exits 77
# (skipped) where sway or grim is missing or no unprivileged user can run sway. Every wait is bounded and
# reads the programs' own output.
set -euo pipefail
osk=$1 app=$2 script=$3 work=$4 pointer_tap=${5:-}

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v sway >/dev/null || skip "sway is not installed (scripts/install-deps installs it)"
command -v grim >/dev/null || skip "grim is not installed (scripts/install-deps installs it)"

# sway refuses to run as root: run it as an unprivileged user, created here when missing.
sway_user=$(id -un)
as_sway_user=()
if [ "$(id -u)" -eq 0 ]; then
  sway_user=zk-wayland-test
  if ! id "$sway_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$sway_user" 2>/dev/null ||
      skip "cannot create the user $sway_user to run sway"
  fi
  as_sway_user=(setpriv --reuid="$sway_user" --regid="$(id -g "$sway_user")" --clear-groups)
fi

rm -rf "$work"
mkdir -p "$work"
runtime=$(mktemp -d /tmp/zk-wayland-e2e.XXXXXX)
chmod 700 "$runtime"
[ "$(id -u)" -eq 0 ] && chown "$sway_user" "$runtime"
pids=()
others=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$runtime"
}
trap cleanup EXIT

# A phone-sized output: 390 x 844 points at scale 2.
cat >"$runtime/sway.conf" <<'CONF'
xwayland disable
output HEADLESS-1 resolution 780x1688 scale 2
CONF
[ "$(id -u)" -eq 0 ] && chown "$sway_user" "$runtime/sway.conf"

fail() {
  echo "FAIL: $*"
  for log in sway.log osk.log osk.err app.log tap.log osk2.log osk2.err app2.log osk3.log osk3.err app3.log \
    osk-foot.log osk-foot.err foot.log osk-entry.log osk-entry.err zenity.err osk-gedit.log osk-gedit.err gedit.log \
    osk-two.log osk-two.err app-one.log \
    app-two.log xvfb.log phoc.log osk-phoc.log osk-phoc.err app-phoc.log; do
    [ -s "$work/$log" ] && { echo "--- $log"; tail -n 30 "$work/$log"; }
  done
  exit 1
}

# Reads lines from file descriptor $1 into log $2 until one equals $3; at most $4 seconds, and no longer
# once zerapi-osk says its script failed.
wait_line() {
  local fd=$1 log=$2 wanted=$3 deadline=$((SECONDS + $4)) line
  while ((SECONDS < deadline)); do
    if IFS= read -r -t $((deadline - SECONDS)) -u "$fd" line; then
      echo "$line" >>"$log"
      [ "$line" = "$wanted" ] && return 0
      [ "$line" = "zerapi-osk: script failed" ] && return 1
    fi
  done
  return 1
}

"${as_sway_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$runtime/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)

# sway announces nothing on a pipe, so its socket is watched for, at most 10 s.
socket=""
for _ in $(seq 200); do
  socket=$(cd "$runtime" && ls wayland-? 2>/dev/null | head -n 1) || true
  [ -n "$socket" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || fail "sway ended at start"
  sleep 0.05
done
[ -n "$socket" ] || fail "sway made no Wayland socket within 10 s"

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket
export ASAN_OPTIONS=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0
mkfifo "$runtime/osk.out" "$runtime/app.out"
exec 3<>"$runtime/osk.out" 4<>"$runtime/app.out"

# A session bus of its own, for the keyboard's service (phosh's sm.puri.OSK0), where dbus-daemon and gdbus
# are installed.
bus=""
if command -v dbus-daemon >/dev/null && command -v gdbus >/dev/null; then
  dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$runtime/bus" ] && break; sleep 0.05; done
  [ -S "$runtime/bus" ] && bus="unix:path=$runtime/bus"
fi
export DBUS_SESSION_BUS_ADDRESS=${bus:-disabled:}

# The keyboard first: its virtual keyboard gives the seat the keyboard the app needs to take focus.
"$osk" --script "$script" --defaults-dir "$work/defaults" >&3 2>"$work/osk.err" &
osk_pid=$!
pids+=($osk_pid)
wait_line 3 "$work/osk.log" "zerapi-osk: ready" 10 || fail "zerapi-osk did not get ready"

export GDK_BACKEND=wayland GTK_IM_MODULE=wayland NO_AT_BRIDGE=1
"$app" >&4 2>"$work/app.err" &
app_pid=$!
pids+=($app_pid)
wait_line 4 "$work/app.log" "focus" 15 || fail "the text app did not get keyboard focus"
wait_line 3 "$work/osk.log" "zerapi-osk: shown" 10 || fail "the app's field did not show the keyboard"
wait_line 3 "$work/osk.log" "zerapi-osk: script finished" 30 || fail "the keyboard's script did not finish"

# "Kelo ɔ̃́ɔ̃́", then "Kelo ɔ̃́" after the backspace, and at last "Kelo ɔ̃́ kelomi 🍞".
twice="text 004B 0065 006C 006F 0020 0254 0303 0301 0254 0303 0301"
final="text 004B 0065 006C 006F 0020 0254 0303 0301 0020 006B 0065 006C 006F 006D 0069 0020 1F35E"
wait_line 4 "$work/app.log" "$final" 15 || fail "the app's text did not end as \"Kelo ɔ̃́ kelomi 🍞\""
grep -qx "$twice" "$work/app.log" || fail "the app never held the vowel form twice"
grep -qx "text 004B 0065 006C 006F 0020 0254 0303 0301" "$work/app.log" ||
  fail "the backspace did not remove exactly one vowel form"

grim "$work/wayland-osk.png" || fail "grim could not take the screenshot"


if [ -n "$pointer_tap" ]; then
  # The space bar's centre on the 390 x 844 point layout; the keyboard's bottom row is its last 52 points.
  # The keyboard binds the seat's pointer once the virtual pointer exists; then the click goes.
  mkfifo "$runtime/tap.in" "$runtime/tap.out"
  exec 5<>"$runtime/tap.in" 6<>"$runtime/tap.out"
  "$pointer_tap" 390 844 <&5 >&6 2>"$work/tap.err" &
  pids+=($!)
  wait_line 6 "$work/tap.log" "ready" 10 || fail "the virtual pointer was not made"
  wait_line 3 "$work/osk.log" "zerapi-osk: pointer" 10 || fail "zerapi-osk did not take the seat's pointer"
  echo "click 218 812" >&5
  wait_line 6 "$work/tap.log" "done" 10 || fail "the virtual pointer did not click"
  wait_line 4 "$work/app.log" "$final 0020" 10 || fail "a click on the space bar did not type a space"
fi

if [ -n "$bus" ]; then
  # phosh's keyboard button: SetVisible on the session bus hides and shows it; Visible follows.
  osk0=(gdbus call --session --dest sm.puri.OSK0 --object-path /sm/puri/OSK0)
  visible() { gdbus call --session --dest sm.puri.OSK0 --object-path /sm/puri/OSK0 \
    --method org.freedesktop.DBus.Properties.Get sm.puri.OSK0 Visible; }
  [ "$(visible)" = "(<true>,)" ] || fail "Visible was $(visible) while the keyboard was shown"
  "${osk0[@]}" --method sm.puri.OSK0.SetVisible false >/dev/null || fail "SetVisible false failed"
  wait_line 3 "$work/osk.log" "zerapi-osk: hidden" 10 || fail "SetVisible false did not hide the keyboard"
  [ "$(visible)" = "(<false>,)" ] || fail "Visible was $(visible) after SetVisible false"
  "${osk0[@]}" --method sm.puri.OSK0.SetVisible true >/dev/null || fail "SetVisible true failed"
  wait_line 3 "$work/osk.log" "zerapi-osk: shown" 10 || fail "SetVisible true did not show the keyboard"
  wait_line 3 "$work/osk.log" "zerapi-osk: drawn" 10 || fail "the keyboard shown again was not drawn"
  [ "$(visible)" = "(<true>,)" ] || fail "Visible was $(visible) after SetVisible true"
  others+=", shown and hidden through sm.puri.OSK0"
else
  echo "dbus-daemon or gdbus is missing: the session bus service's part is left out"
fi

# The second app, with a fresh keyboard (one input method per seat: the first one goes).
kill "$app_pid" "$osk_pid"
wait "$app_pid" "$osk_pid" 2>/dev/null || true
mkfifo "$runtime/osk2.out" "$runtime/app2.out"
exec 7<>"$runtime/osk2.out" 8<>"$runtime/app2.out"
"$osk" --script "$(dirname "$script")/digits.zks" --defaults-dir "$work/defaults" >&7 2>"$work/osk2.err" &
pids+=($!)
wait_line 7 "$work/osk2.log" "zerapi-osk: ready" 10 || fail "the second zerapi-osk did not get ready"
"$app" --digits >&8 2>"$work/app2.err" &
pids+=($!)
wait_line 8 "$work/app2.log" "focus" 15 || fail "the digits app did not get keyboard focus"
wait_line 7 "$work/osk2.log" "zerapi-osk: script finished" 30 || fail "the keyboard's digits script did not finish"
wait_line 8 "$work/app2.log" "text 0034 0032" 10 || fail "the digits app's text did not end as \"42\""

if [ -n "$pointer_tap" ]; then
  # Real time: the keyboard's own clock runs the long press.
  kill "${pids[@]: -2}"
  wait "${pids[@]: -2}" 2>/dev/null || true
  mkfifo "$runtime/osk3.out" "$runtime/app3.out"
  exec 9<>"$runtime/osk3.out" 10<>"$runtime/app3.out"
  "$osk" --defaults-dir "$work/defaults" >&9 2>"$work/osk3.err" &
  pids+=($!)
  wait_line 9 "$work/osk3.log" "zerapi-osk: ready" 10 || fail "the third zerapi-osk did not get ready"
  "$app" >&10 2>"$work/app3.err" &
  pids+=($!)
  wait_line 10 "$work/app3.log" "focus" 15 || fail "the third app did not get keyboard focus"
  wait_line 9 "$work/osk3.log" "zerapi-osk: drawn" 10 || fail "the third app's field did not show the keyboard"
  grep -qx "zerapi-osk: pointer" "$work/osk3.log" ||
    wait_line 9 "$work/osk3.log" "zerapi-osk: pointer" 10 || fail "the third zerapi-osk did not take the pointer"
  # ɔ's key on the 390 x 844 point layout; held 1.2 s (a long press is 0.5 s), then up and left to ɔ̃́.
  echo "hold 288 762 1200 -48 -60" >&5
  wait_line 6 "$work/tap.log" "done" 10 || fail "the virtual pointer did not hold"
  wait_line 10 "$work/app3.log" "text 0254 0303 0301" 10 || fail "a long press with the pointer did not type ɔ̃́"
  # A slide down from the suggestion bar hides the keyboard while the field keeps its focus; a tap in the
  # field before its text (86 points down the app's window), which moves the cursor, brings it back.
  height=$(sed -n 's/^height: //p' "$work/osk.log")
  top=$((844 - ${height%.*}))
  echo "hold 195 $((top + 20)) 100 0 120" >&5
  wait_line 6 "$work/tap.log" "done" 10 || fail "the virtual pointer did not slide"
  wait_line 9 "$work/osk3.log" "zerapi-osk: hidden" 10 || fail "a slide down from the suggestion bar did not hide the keyboard"
  echo "click 28 86" >&5
  wait_line 6 "$work/tap.log" "done" 10 || fail "the virtual pointer did not click"
  wait_line 9 "$work/osk3.log" "zerapi-osk: shown" 10 || fail "a tap in the field did not bring the keyboard back"
fi
# Ends the last N programs started.
stop_last() {
  kill "${pids[@]: -$1}" 2>/dev/null || true
  wait "${pids[@]: -$1}" 2>/dev/null || true
}

# Starts a zerapi-osk running SCRIPT with its status lines on file descriptor FD (a fifo NAME.out), logged
# to NAME.log; waits until it is ready.
start_keyboard() {
  local name=$1 fd=$2 script=$3
  mkfifo "$runtime/$name.out"
  eval "exec $fd<>\"\$runtime/$name.out\""
  "$osk" --script "$script" --defaults-dir "$work/defaults" >&"$fd" 2>"$work/$name.err" &
  pids+=($!)
  wait_line "$fd" "$work/$name.log" "zerapi-osk: ready" 10 || fail "zerapi-osk ($name) did not get ready"
}

# Waits at most $2 seconds for file $1 to hold a line.
wait_file() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# foot: a terminal that sends no text around its cursor, with a shell's line reader; ↵ ends the line.
if command -v foot >/dev/null; then
  stop_last 2
  start_keyboard osk-foot 11 "$(dirname "$script")/foot.zks"
  # Fullscreen: the keyboard must stay above it.
  foot --config=/dev/null --fullscreen sh -c 'IFS= read -r line; printf "%s\n" "$line" >"$1.part"; mv "$1.part" "$1"' \
    sh "$work/foot.line" >"$work/foot.log" 2>&1 &
  pids+=($!)
  wait_line 11 "$work/osk-foot.log" "zerapi-osk: drawn" 30 || fail "the keyboard was not drawn over foot"
  # Once foot's dark background fills the top of the screen, the bottom 44 points must still be the
  # keyboard's light keys (read while the script pauses; foot ends with the line).
  brightness() {
    grim -g "$1" -t ppm - | tail -c +15 | od -An -v -tu1 |
      awk '{ for (i = 1; i <= NF; i++) { sum += $i; n++ } } END { print (n ? int(sum / n) : 0) }'
  }
  for _ in $(seq 30); do (($(brightness "0,0 390x40") < 100)) && break; sleep 0.05; done
  (($(brightness "0,0 390x40") < 100)) || fail "foot did not fill the screen"
  bottom=$(brightness "0,800 390x44")
  ((bottom > 128)) || fail "a fullscreen foot covers the keyboard (mean brightness $bottom of 255)"
  wait_line 11 "$work/osk-foot.log" "zerapi-osk: script finished" 30 || fail "the keyboard's script in foot did not finish"
  wait_file "$work/foot.line" 10 || fail "foot's shell line did not end"
  [ "$(cat "$work/foot.line")" = "cd Kelo " ] || fail "foot's shell line was \"$(cat "$work/foot.line")\", not \"cd Kelo \""
  others+=", foot (fullscreen, the keyboard above it) \"cd Kelo \""
else
  echo "foot is not installed: the terminal's part is left out (scripts/install-deps installs it)"
fi

# zenity's entry: a single-line GTK field, which ↵ submits.
if command -v zenity >/dev/null; then
  stop_last 2
  start_keyboard osk-entry 12 "$(dirname "$script")/entry.zks"
  zenity --entry --text=Zerapi >"$work/zenity.out" 2>"$work/zenity.err" &
  zenity_pid=$!
  pids+=($zenity_pid)
  wait_line 12 "$work/osk-entry.log" "zerapi-osk: script finished" 30 || fail "the keyboard's script in zenity did not finish"
  for _ in $(seq 100); do kill -0 "$zenity_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$zenity_pid" 2>/dev/null && fail "↵ did not submit zenity's entry"
  wait "$zenity_pid" || fail "zenity's dialog was not accepted"
  [ "$(cat "$work/zenity.out")" = "dɛ" ] || fail "zenity printed \"$(cat "$work/zenity.out")\", not \"dɛ\""
  others+=", zenity \"dɛ\" submitted with ↵"
else
  echo "zenity is not installed: the single-line entry's part is left out (scripts/install-deps installs it)"
fi

# gedit: the first app's script in a GTK text editor. Its text is read back as gedit reports it around its
# cursor (text-input-v3's surrounding text, which the keyboard's document takes once a second has passed
# after the last edit). Saving the file instead was tried: in headless sway, neither Ctrl+S from a second
# virtual keyboard (wtype) nor a click on gedit's Save button through the virtual pointer saves it.
if command -v gedit >/dev/null; then
  stop_last 2
  { cat "$script"; printf 'pause 1\nexpect document "kelo \u0254\u0303\u0301 kelomi \U0001F35E"\n'; } >"$runtime/gedit.zks"
  start_keyboard osk-gedit 18 "$runtime/gedit.zks"
  : >"$work/gedit.txt" # an empty file of its own, so that no earlier document is restored
  mkdir -p "$runtime/gedit-home"
  HOME="$runtime/gedit-home" GSETTINGS_BACKEND=memory gedit --standalone "$work/gedit.txt" >"$work/gedit.log" 2>&1 &
  pids+=($!)
  wait_line 18 "$work/osk-gedit.log" "zerapi-osk: script finished" 60 ||
    fail "the keyboard's script in gedit did not finish, or gedit's text was not \"kelo ɔ̃́ kelomi 🍞\""
  others+=", gedit \"kelo ɔ̃́ kelomi 🍞\" (it asks for no automatic capitals)"
else
  echo "gedit is not installed: the text editor's part is left out (scripts/install-deps installs it)"
fi

# Two clients one after the other: "e" in one app, then a second app takes the focus and gets "R" alone,
# with nothing of the first app's word or suggestions (two-clients.zks checks the keyboard's side).
stop_last 2
start_keyboard osk-two 15 "$(dirname "$script")/two-clients.zks"
mkfifo "$runtime/app-one.out" "$runtime/app-two.out"
exec 16<>"$runtime/app-one.out" 17<>"$runtime/app-two.out"
"$app" >&16 2>"$work/app-one.err" &
pids+=($!)
wait_line 16 "$work/app-one.log" "focus" 15 || fail "the first of two apps did not get keyboard focus"
wait_line 16 "$work/app-one.log" "text 0045" 15 || fail "the first of two apps did not get \"E\""
"$app" >&17 2>"$work/app-two.err" &
pids+=($!)
wait_line 17 "$work/app-two.log" "focus" 15 || fail "the second of two apps did not get keyboard focus"
wait_line 15 "$work/osk-two.log" "zerapi-osk: script finished" 30 || fail "the keyboard's script for two apps did not finish"
wait_line 17 "$work/app-two.log" "text 0052" 10 || fail "the second of two apps did not get \"R\" alone"
others+=", \"E\" in one app and a fresh \"R\" in the next"
stop_last 3

# phoc, phosh's compositor: the first app's script again, with a fresh keyboard.
if command -v phoc >/dev/null; then
  stop_last 2
  printf '[core]\nxwayland = false\n\n[output:HEADLESS-1]\nmode = 780x1688\nscale = 2\n\n[output:X11-1]\nmode = 780x1688\nscale = 2\n' \
    >"$runtime/phoc.ini"
  [ "$(id -u)" -eq 0 ] && chown "$sway_user" "$runtime/phoc.ini"
  # phoc makes its seat only for an input device, and its headless backend has none: where Xvfb is
  # installed, phoc runs on its X11 backend in a display of its own, whose keyboard, pointer and touch give
  # the seat.
  phoc_backend=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1)
  if command -v Xvfb >/dev/null; then
    x_display=""
    for n in $(seq 70 99); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { x_display=$n; break; }
    done
    if [ -n "$x_display" ]; then
      Xvfb ":$x_display" -screen 0 780x1688x24 -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
      pids+=($!)
      for _ in $(seq 200); do [ -S "/tmp/.X11-unix/X$x_display" ] && break; sleep 0.05; done
      [ -S "/tmp/.X11-unix/X$x_display" ] && phoc_backend=(WLR_BACKENDS=x11 DISPLAY=":$x_display")
    fi
  fi
  "${as_sway_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_RENDERER=pixman "${phoc_backend[@]}" \
    phoc -C "$runtime/phoc.ini" >"$work/phoc.log" 2>&1 &
  pids+=($!)
  phoc_socket=""
  for _ in $(seq 200); do
    phoc_socket=$(sed -n "s/^Running compositor on wayland display '\(.*\)'.*/\1/p" "$work/phoc.log")
    [ -n "$phoc_socket" ] && break
    sleep 0.05
  done
  [ -n "$phoc_socket" ] || fail "phoc made no Wayland socket within 10 s"
  sway_socket=$WAYLAND_DISPLAY
  export WAYLAND_DISPLAY=$phoc_socket
  mkfifo "$runtime/osk-phoc.out"
  exec 13<>"$runtime/osk-phoc.out"
  "$osk" --script "$script" --defaults-dir "$work/defaults" >&13 2>"$work/osk-phoc.err" &
  osk_phoc=$!
  pids+=($osk_phoc)
  if ! wait_line 13 "$work/osk-phoc.log" "zerapi-osk: ready" 10; then
    # Headless phoc makes its seat only for an input device, and a headless output has none.
    grep -q "lacks wl_seat" "$work/osk-phoc.err" || fail "zerapi-osk did not get ready in phoc"
    echo "phoc offers no seat without an input device (Xvfb is missing): its part is left out"
    export WAYLAND_DISPLAY=$sway_socket
  fi
fi
if [ -n "${osk_phoc:-}" ] && kill -0 "$osk_phoc" 2>/dev/null; then
  mkfifo "$runtime/app-phoc.out"
  exec 14<>"$runtime/app-phoc.out"
  "$app" >&14 2>"$work/app-phoc.err" &
  pids+=($!)
  wait_line 14 "$work/app-phoc.log" "focus" 15 || fail "the text app did not get keyboard focus in phoc"
  wait_line 13 "$work/osk-phoc.log" "zerapi-osk: script finished" 30 || fail "the keyboard's script in phoc did not finish"
  wait_line 14 "$work/app-phoc.log" "$final" 15 || fail "in phoc, the app's text did not end as \"Kelo ɔ̃́ kelomi 🍞\""
  export WAYLAND_DISPLAY=$sway_socket
  others+=", and the same text in phoc"
fi
command -v phoc >/dev/null || echo "phoc is not installed: its part is left out (scripts/install-deps installs it)"

echo "PASS: the text app holds \"Kelo ɔ̃́ kelomi 🍞\"${pointer_tap:+ and a clicked space}, the digits app \"42\"${pointer_tap:+, a long press ɔ̃́, hidden by a slide and back with a tap}$others; screenshot $work/wayland-osk.png"

# Shared by smoke.sh and run-demo.sh (sourced): runs Seatwatch from a program folder on a
# virtual X display, presses "Get Data Now" and waits, on conditions with generous deadlines,
# for the window, for the day file to grow and for the chart area to change.
# Screenshots use ImageMagick's import, which includes menus and boxes (xwd shows them black).

XVFB_PID= APP_PID=
# Ends Seatwatch (and waits for it) before its display.
stop_session() {
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}

# wait_for <seconds> <command...>: true once the command succeeds, false at the deadline.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# start_xvfb <display-file>: a virtual display of its own choosing; sets DISPLAY and XVFB_PID.
# -noreset: by default Xvfb resets when its last client (our xdpyinfo probe) leaves, and a
# client that connects during that reset is dropped ("could not connect to display").
# The server's own output goes beside the display file, for a failed run to show.
start_xvfb() {
  rm -f "$1"
  XVFB_LOG="$1.log"
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 3>"$1" >"$XVFB_LOG" 2>&1 &
  XVFB_PID=$!
  wait_for 60 test -s "$1" || { echo "FAIL: Xvfb did not start"; return 1; }
  export DISPLAY=:$(head -n1 "$1")
  wait_for 60 xdpyinfo >/dev/null 2>&1 || { echo "FAIL: cannot reach the virtual display $DISPLAY"; return 1; }
}

capture() { import -window root "$1"; }

find_window() { SEATWATCH_WIN=$(xdotool search --name '^Seatwatch - ' 2>/dev/null | head -n1) && [ -n "$SEATWATCH_WIN" ]; }
# True once the window is there, or once Seatwatch has ended without one (no point waiting on).
window_or_gone() { find_window || ! kill -0 "$APP_PID" 2>/dev/null; }

# Why no window: Seatwatch's end and the display server's state and output.
explain_no_window() {
  if kill -0 "$APP_PID" 2>/dev/null; then echo "Seatwatch is running but shows no window"
  else
    local rc=0
    wait "$APP_PID" || rc=$?
    echo "Seatwatch ended with exit code $rc before a window appeared"
    APP_PID=
  fi
  if kill -0 "$XVFB_PID" 2>/dev/null; then echo "Xvfb ($DISPLAY) is running"; else echo "Xvfb ($DISPLAY) has ended"; fi
  [ -s "${XVFB_LOG:-}" ] && { echo "Xvfb said:"; tail -n 20 "$XVFB_LOG"; }
  return 0
}

# start_seatwatch <program-folder>: started on the X platform whatever the caller's environment
# says (an offscreen platform would show no window); sets APP_PID and SEATWATCH_WIN.
start_seatwatch() {
  (cd "$1" && QT_QPA_PLATFORM=xcb exec ./seatwatch) &
  APP_PID=$!
  if ! wait_for 60 window_or_gone || ! find_window; then
    echo "FAIL: no Seatwatch window appeared"
    explain_no_window
    return 1
  fi
}

day_file_size() { stat -c %s "$DAY_FILE" 2>/dev/null || echo 0; }
day_file_grew() { [ "$(day_file_size)" -gt "$DAY_SIZE_BEFORE" ]; }
chart_changed() {
  capture "$CHARTED_PNG"
  local diff
  diff=$(compare -metric AE -crop "$CHART_CROP" "$START_PNG" "$CHARTED_PNG" null: 2>&1 || true)
  [ "${diff%% *}" -gt 1000 ] 2>/dev/null
}

# get_data_now <program-folder> <start.png> <charted.png>: clicks "Get Data Now" and waits until
# the collector has added to today's day file and the chart area differs from start.png.
get_data_now() {
  local X Y WIDTH HEIGHT SCREEN WINDOW menu
  eval "$(xdotool getwindowgeometry --shell "$SEATWATCH_WIN")"
  menu=$(( $(xwininfo -id "$SEATWATCH_WIN" | awk '/Height:/{print $2}') - 448 ))
  START_PNG=$2 CHARTED_PNG=$3
  CHART_CROP=800x300+$((X + 10))+$((Y + menu + 150))
  DAY_FILE="$1/data/curData$(date +%m)_$(date +%-d).txt"
  DAY_SIZE_BEFORE=$(day_file_size)
  capture "$START_PNG"
  # "Get Data Now" sits at (496, 128) + half its size (97 x 17) in the client area, below the menu bar.
  xdotool mousemove $((X + 496 + 48)) $((Y + menu + 128 + 8)) click 1
  wait_for 60 day_file_grew || { echo "FAIL: the collector did not add to $DAY_FILE within 60 s"; return 1; }
  wait_for 60 chart_changed || { echo "FAIL: the chart area did not change within 60 s"; return 1; }
}

#!/bin/sh
# Runs the Windows tests' programs through Wine on a private virtual display.
#
#   wine-session.sh start DIR        start Xvfb and a persistent wineserver;
#                                    create the Wine prefix DIR/wineprefix once
#   wine-session.sh run DIR CMD...   run CMD on that display and prefix
#   wine-session.sh stop DIR         stop the wineserver and Xvfb again
#
# DIR is the build folder; the session's state lies in DIR/wine-session.
set -eu

action=$1
dir=$(cd "$2" && pwd)
shift 2
state=$dir/wine-session
export WINEPREFIX="$dir/wineprefix"
export WINEDEBUG=-all
# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine spells Windows names in Unix file names in the locale's character set:
# a UTF-8 one, so the tests' folders named in Greek and Japanese can be made
# whatever locale (or none) the caller has.
export LC_ALL=C.UTF-8

stop_xvfb() {
    if [ -f "$state/xvfb.pid" ]; then
        pid=$(cat "$state/xvfb.pid")
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then kill "$pid"; fi
        rm -f "$state/xvfb.pid"
    fi
    rm -f "$state/display"
}

stop_wine() {
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
}

use_display() {
    [ -s "$state/display" ] || { echo "no virtual display: run 'start' first" >&2; exit 1; }
    DISPLAY=:$(cat "$state/display")
    export DISPLAY
}

case $action in
start)
    # Leftovers of a session that was interrupted.
    stop_wine
    stop_xvfb
    mkdir -p "$state"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 \
        3>"$state/display" </dev/null >/dev/null 2>"$state/xvfb.log" &
    echo $! >"$state/xvfb.pid"
    tries=0
    until [ -s "$state/display" ]; do
        if ! kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || [ $tries -ge 300 ]; then
            cat "$state/xvfb.log" >&2
            echo "Xvfb did not start" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    use_display
    # Creating a prefix takes a while; it is done once per build folder.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log" >&2; exit 1; }
        # Windows not managed by a window manager, as there is none: hiding a
        # managed window would wait for one to confirm.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
            </dev/null >>"$state/wineboot.log" 2>&1
        # Until its server has written the registry and gone.
        wineserver -w
    fi
    # One server for all the tests, so that each starts quickly.
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's own services start with the first program and stay while the
    # server does: started here, they hold no test's output open.
    wineboot </dev/null >/dev/null 2>&1
    echo "display $DISPLAY, prefix $WINEPREFIX"
    ;;
run)
    use_display
    exec "$@"
    ;;
stop)
    stop_wine
    stop_xvfb
    ;;
*)
    echo "usage: $0 start|run|stop DIR [command...]" >&2
    exit 2
    ;;
esac

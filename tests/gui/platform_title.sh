#!/bin/sh
# Prints the title that the X server holds (_NET_WM_NAME) for the main
# window of the program named by $1, started on the xcb platform of the
# current DISPLAY. Exits 1 when no such window has a title within 30 seconds.
set -u
QT_QPA_PLATFORM=xcb "$1" >/dev/null 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null' EXIT
tries=0
while [ "$tries" -lt 300 ]; do
    for window in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*Radimpex.*/\1/p'); do
        title=$(xprop -id "$window" _NET_WM_NAME 2>/dev/null |
            sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
        if [ -n "$title" ]; then
            printf '%s\n' "$title"
            exit 0
        fi
    done
    sleep 0.1
    tries=$((tries + 1))
done
exit 1

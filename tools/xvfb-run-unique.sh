#!/usr/bin/env bash
# xvfb-run on a display of its own. With "-a" xvfb-run takes the first free
# display number, and two runs started at the same moment can take the same
# one: the second server fails to start. Here each run starts its search at a
# number drawn from its process id, so runs started together search apart.
# Options and arguments as for xvfb-run; its "-a" is dropped.
set -euo pipefail
options=()
while [ $# -gt 0 ]; do
    case "$1" in
    -a | --auto-servernum) shift ;;
    -s | -n | -e | -f | -w | -p | -l) options+=("$1" "$2"); shift 2 ;;
    --) shift; break ;;
    -*) options+=("$1"); shift ;;
    *) break ;;
    esac
done
n=$((100 + $$ % 20000))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
exec xvfb-run -n "$n" "${options[@]}" "$@"

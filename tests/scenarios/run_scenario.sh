#!/usr/bin/env bash
# run_scenario.sh SCRIPT WORKDIR PROGRAM...: plays SCRIPT headless on a fresh data directory and
# checks the exit code (and error text) its header asks for. PROGRAM may be several words (an
# emulator before the program).
set -uo pipefail
script=$1 work=$2
shift 2
program=("$@")
rm -rf "$work" && mkdir -p "$work"
# "{here}" in the arguments stands for the script's own folder (files beside it).
here=$(cd "$(dirname "$script")" && pwd)
args=$(sed -n 's/^# args: //p' "$script" | head -1)
args=${args//\{here\}/$here}
want_exit=$(sed -n 's/^# exit: //p' "$script" | head -1)
want_err=$(sed -n 's/^# stderr: //p' "$script" | head -1)
# shellcheck disable=SC2086
"${program[@]}" --headless --data-dir "$work/data" --dump "$work/dump.json" --script "$script" $args \
    >"$work/stdout" 2>"$work/stderr"
code=$?
cat "$work/stderr"
if [ "$code" -ne "${want_exit:-0}" ]; then
    echo "scenario $(basename "$script"): exit code $code, expected ${want_exit:-0}"
    exit 1
fi
if [ -n "$want_err" ] && ! grep -qF -- "$want_err" "$work/stderr"; then
    echo "scenario $(basename "$script"): the errors do not say: $want_err"
    exit 1
fi
echo "scenario $(basename "$script"): ok"

#!/bin/sh
# Runs a program on a virtual 1280x720 X display. Without xvfb-run the test is skipped (77),
# not failed: the display is a property of the machine, not of the code.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "render smoke test skipped: xvfb-run is not installed (apt-get install xvfb xauth)"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"

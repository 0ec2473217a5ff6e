#!/usr/bin/env bash
# Runs a test executable against a real X server (Xvfb), for hot keys and screenshots.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$@"

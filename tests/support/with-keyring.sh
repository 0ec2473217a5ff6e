#!/usr/bin/env bash
# Runs a test executable inside its own D-Bus session with an unlocked GNOME keyring,
# so the key-store tests talk to a real Secret Service.
set -euo pipefail
if [ "${MOCHEL_IN_KEYRING_SESSION:-}" != 1 ]; then
    export MOCHEL_IN_KEYRING_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
export HOME="$runtime/home"
mkdir -p "$HOME"
trap 'kill "${GNOME_KEYRING_PID:-}" 2>/dev/null || true; rm -rf "$runtime"' EXIT
eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets)"
eval "$(gnome-keyring-daemon --start --components=secrets)"
export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
export MOCHEL_KEYRING_AVAILABLE=1
"$@"

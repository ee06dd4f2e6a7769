#!/bin/sh
# Runs a command against a sound server of its own: a private PulseAudio whose only output is a
# null sink "speakers" and whose default input listens to what that sink plays, so a test hears
# what it plays. With KX_VOICE_PIPE=1 the default input is a pipe instead, whose path the command
# finds in KX_VOICE_PIPE: what it writes there (16-bit mono at 22050 Hz, espeak-ng's own) is what
# programs hear. Ends the server when the command ends. Exits non-zero when the server does not
# come up, so a test run under it fails rather than skips.
#   with-pulseaudio.sh COMMAND [ARGUMENTS...]
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 command [arguments...]" >&2
    exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pulseaudio.XXXXXX")
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER

daemon=
finish() {
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' INT TERM

# No configuration files, nothing but the modules named; it warns about running as root.
voice=
if [ "${KX_VOICE_PIPE:-}" = 1 ]; then
    export KX_VOICE_PIPE="$scratch/voice"
    voice="module-pipe-source source_name=voice file=$KX_VOICE_PIPE format=s16le rate=22050 channels=1"
fi
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    ${voice:+-L "$voice"} \
    -L "module-null-sink sink_name=speakers" \
    -L "module-virtual-source source_name=microphone master=speakers.monitor" \
    -L module-native-protocol-unix >"$scratch/log" 2>&1 &
daemon=$!

tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$daemon" 2>/dev/null; then
        echo "with-pulseaudio: no sound server came up" >&2
        cat "$scratch/log" >&2
        exit 1
    fi
    sleep 0.1
done
pactl set-default-sink speakers
# Programs list no monitor as an input: the microphone is a source of its own over the monitor.
if [ -n "$voice" ]; then
    pactl set-default-source voice
else
    pactl set-default-source microphone
fi

"$@"

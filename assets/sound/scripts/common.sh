# Shared helpers of the sound scripts (sourced, not run).
set -euo pipefail
export LC_ALL=C

# sox in repeatable mode: its dither and noise use a fixed seed, so the same recipe gives the same bytes.
# A step that clips (a lowpass ringing past full scale on a sawtooth, a resampling) fails the build: every
# later step would only carry the crackle on. A recipe gives such a step headroom with "gain -n -6" first.
sox() {
    local log status=0
    log=$(mktemp)
    command sox -R "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if grep -q "clipped" "$log"; then
        rm -f "$log"
        echo "error: sox clipped samples in: sox $*" >&2
        return 1
    fi
    rm -f "$log"
    return "$status"
}
export -f sox

die() {
    echo "error: $*" >&2
    exit 1
}

# seconds FILE: the length of a sound file in seconds.
seconds() {
    soxi -D "$1"
}

# peak_db FILE: the highest sample level in dBFS.
peak_db() {
    sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}'
}

# require_unclipped FILE WHAT: fails when a program that writes 16-bit samples without warning (fluidsynth,
# espeak-ng) reached full scale, where it clamps the wave.
require_unclipped() {
    local peak
    peak=$(peak_db "$1")
    if ! float_lt "$peak" -0.01; then
        die "$2 reaches full scale ($peak dBFS) in $1: it clipped"
    fi
}

# loudness_db FILE: the loudest 50 ms stretch (windowed RMS peak) in dBFS, a fair stand-in for how loud a
# short effect sounds.
loudness_db() {
    sox "$1" -n stats 2>&1 | awk '/^RMS Pk dB/ {print $4}'
}

# rms_db FILE: the RMS level of the whole file in dBFS (all channels together): how loud music and voices
# sound next to each other.
rms_db() {
    sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}'
}

# Voices are spoken over the music at the same player volume, so the files carry the balance: both music
# loops sit at one RMS level and every voice 11 dB above it; the player lowers the music further while a
# voice speaks.
MUSIC_RMS_DB=-25
VOICE_RMS_DB=-14

# limiter THRESHOLD_DB: sox effect arguments that hold peaks at THRESHOLD_DB dBFS and leave everything below
# it alone: the gain drops at once on a peak and comes back over 60 ms, several pitch periods, so the wave
# keeps its shape.
limiter() {
    local t=$1
    echo "compand 0,0.06 3:-90,-90,$t,$t,0,$(awk -v t="$t" 'BEGIN { print t + 0.5 }') 0 -90"
}

# encode_ogg WAV OGG: Ogg Vorbis at quality 5 with a fixed stream serial, so equal audio gives equal bytes.
encode_ogg() {
    mkdir -p "$(dirname "$2")"
    oggenc --quiet --quality 5 --serial 1 --discard-comments -o "$2.tmp" "$1"
    mv "$2.tmp" "$2"
}

# float_lt A B: true when A < B.
float_lt() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

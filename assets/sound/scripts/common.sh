# Shared helpers of the sound scripts (sourced, not run).
set -euo pipefail
export LC_ALL=C

# sox in repeatable mode: its dither and noise use a fixed seed, so the same recipe gives the same bytes.
sox() {
    command sox -R "$@"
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

# loudness_db FILE: the loudest 50 ms stretch (windowed RMS peak) in dBFS, a fair stand-in for how loud a
# short effect sounds.
loudness_db() {
    sox "$1" -n stats 2>&1 | awk '/^RMS Pk dB/ {print $4}'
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

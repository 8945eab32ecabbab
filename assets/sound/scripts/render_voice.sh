#!/usr/bin/env bash
# render_voice.sh NAME TEXT MAX_SECONDS OUT.ogg WORK_DIR
# Speaks TEXT with espeak-ng's Indonesian voice in a young woman's variant, a little slower than its default
# for a friendly tone, trims the silence around it, speeds it up gently when it runs past MAX_SECONDS and fails when even
# that is not enough, brings it to the voice level above the music (common.sh) and encodes it as mono
# 22.05 kHz Ogg Vorbis.
source "$(dirname "$0")/common.sh"

name=$1 text=$2 max=$3 out=$4 work=$5
mkdir -p "$work"
raw=$work/$name.raw.wav
trimmed=$work/$name.trim.wav
final=$work/$name.wav

# The "anika" variant: a young woman's voice (about 280 Hz) that a speech recogniser understood best of
# espeak-ng's Indonesian voices; at its own pitch (-p 50) it is both clearest and lively.
espeak-ng -v id+anika -s 150 -p 50 -w "$raw" "$text"
require_unclipped "$raw" "espeak-ng"
# Leading and trailing silence would waste the fixed time a scene gives its voice.
sox "$raw" "$trimmed" silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse

length=$(seconds "$trimmed")
# Leave 3 % of the slot free so that the encoder's padding never pushes a voice past its time.
target=$(awk -v m="$max" 'BEGIN { printf "%.3f", m * 0.97 }')
tempo=""
if float_lt "$target" "$length"; then
    factor=$(awk -v l="$length" -v t="$target" 'BEGIN { printf "%.3f", l / t }')
    if float_lt 1.3 "$factor"; then
        die "voice $name (\"$text\") lasts ${length}s, more than 1.3 x its maximum ${max}s; shorten the text"
    fi
    tempo="tempo -s $factor"
fi
shaped=$work/$name.shape.wav
# shellcheck disable=SC2086
sox "$trimmed" -r 22050 -c 1 "$shaped" $tempo highpass 80 norm -1
# Syllables are evened out (2:1 above -40 dBFS, following each syllable, not each wave): a soft syllable
# would otherwise sink under the music that the loud ones stand clear of.
evened=$work/$name.even.wav
sox "$shaped" "$evened" compand 0.005,0.12 6:-80,-80,-40,-40,0,-20 norm -1

# A voice is heard over the music, so it is brought to the voice level: a limiter holds its peaks while it
# is made louder. The search finds the gentlest limiter that reaches the level.
level() {
    # shellcheck disable=SC2046
    sox "$evened" "$final" $(limiter "$1") norm -1 fade t 0.01 0 0.03 pad 0 0.02
}
gentle=-1 strong=-16
held=none
level "$gentle"
if float_lt "$(rms_db "$final")" "$VOICE_RMS_DB"; then
    level "$strong"
    if float_lt "$(rms_db "$final")" "$VOICE_RMS_DB"; then
        die "voice $name stays at $(rms_db "$final") dB RMS even when limited hard; the level is $VOICE_RMS_DB"
    fi
    for _ in 1 2 3 4 5 6 7 8; do
        middle=$(awk -v a="$gentle" -v b="$strong" 'BEGIN { printf "%.3f", (a + b) / 2 }')
        level "$middle"
        if float_lt "$(rms_db "$final")" "$VOICE_RMS_DB"; then gentle=$middle; else strong=$middle; fi
    done
    level "$strong"
    held="$strong dBFS before normalising"
fi
# Every voice at the one level: a voice that came out louder is turned down to it.
excess=$(awk -v r="$(rms_db "$final")" -v t="$VOICE_RMS_DB" 'BEGIN { printf "%.2f", r - t }')
if float_lt 0.05 "$excess"; then
    sox "$final" "$work/$name.level.wav" gain "-$excess"
    mv "$work/$name.level.wav" "$final"
fi

length=$(seconds "$final")
if float_lt "$max" "$length"; then
    die "voice $name lasts ${length}s, more than its maximum ${max}s"
fi
encode_ogg "$final" "$out"
echo "voice $name: ${length}s of ${max}s${tempo:+ (}${tempo}${tempo:+)}, $(rms_db "$final") dB RMS, peak $(peak_db "$final") dBFS, peaks held at $held"

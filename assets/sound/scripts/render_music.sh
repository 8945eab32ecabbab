#!/usr/bin/env bash
# render_music.sh TUNE.abc OUT.ogg WORK_DIR SOUNDFONT
# Renders ABC notation through abc2midi and fluidsynth into a loop of exactly the length its
# "%%loop-seconds N" line gives: the ringing-out after the loop point is mixed back onto the start, so the
# loop joins without a gap or a click, then brings it to the music level (common.sh).
source "$(dirname "$0")/common.sh"

abc=$1 out=$2 work=$3 soundfont=$4
name=$(basename "$abc" .abc)
mkdir -p "$work"
loop=$(awk '/^%%loop-seconds/ {print $2}' "$abc")
[[ -n $loop ]] || die "$abc has no \"%%loop-seconds N\" line"
samples=$(awk -v s="$loop" 'BEGIN { printf "%d", s * 44100 + 0.5 }')

abc2midi "$abc" -o "$work/$name.mid" -silent >/dev/null
fluidsynth -ni -q -g 0.5 -r 44100 -O s16 -T wav -F "$work/$name.full.wav" "$soundfont" "$work/$name.mid" >/dev/null
require_unclipped "$work/$name.full.wav" "fluidsynth"
rendered=$(soxi -s "$work/$name.full.wav")
(( rendered >= samples )) || die "$abc renders $rendered samples, shorter than its loop of $samples"

sox "$work/$name.full.wav" "$work/$name.head.wav" trim 0 "${samples}s"
sox "$work/$name.full.wav" "$work/$name.tail.wav" trim "${samples}s"
if (( rendered > samples )); then
    sox -m -v 1 "$work/$name.head.wav" -v 1 "$work/$name.tail.wav" "$work/$name.mixed.wav"
else
    cp "$work/$name.head.wav" "$work/$name.mixed.wav"
fi
sox "$work/$name.mixed.wav" "$work/$name.loop.wav" trim 0 "${samples}s"

# Both loops play at one level, the music level of common.sh, under the voices. A loop that must be made
# louder has its few highest peaks held back first, so that it stays 1 dB below full scale.
gain=$(awk -v t="$MUSIC_RMS_DB" -v r="$(rms_db "$work/$name.loop.wav")" 'BEGIN { printf "%.2f", t - r }')
ceiling=$(awk -v g="$gain" 'BEGIN { printf "%.2f", -1.5 - g }')
if float_lt "$ceiling" "$(peak_db "$work/$name.loop.wav")"; then
    # shellcheck disable=SC2046
    sox "$work/$name.loop.wav" "$work/$name.held.wav" $(limiter "$ceiling")
else
    cp "$work/$name.loop.wav" "$work/$name.held.wav"
fi
gain=$(awk -v t="$MUSIC_RMS_DB" -v r="$(rms_db "$work/$name.held.wav")" 'BEGIN { printf "%.2f", t - r }')
sox "$work/$name.held.wav" "$work/$name.wav" gain "$gain"
if float_lt -1.0 "$(peak_db "$work/$name.wav")"; then
    die "music $name peaks at $(peak_db "$work/$name.wav") dBFS at its level of $MUSIC_RMS_DB dB RMS"
fi
encode_ogg "$work/$name.wav" "$out"
echo "music $name: $(seconds "$work/$name.wav")s loop, $(rms_db "$work/$name.wav") dB RMS, peak $(peak_db "$work/$name.wav") dBFS"

#!/usr/bin/env bash
# render_music.sh TUNE.abc OUT.ogg WORK_DIR SOUNDFONT
# Renders ABC notation through abc2midi and fluidsynth into a loop of exactly the length its
# "%%loop-seconds N" line gives: the ringing-out after the loop point is mixed back onto the start, so the
# loop joins without a gap or a click.
source "$(dirname "$0")/common.sh"

abc=$1 out=$2 work=$3 soundfont=$4
name=$(basename "$abc" .abc)
mkdir -p "$work"
loop=$(awk '/^%%loop-seconds/ {print $2}' "$abc")
[[ -n $loop ]] || die "$abc has no \"%%loop-seconds N\" line"
samples=$(awk -v s="$loop" 'BEGIN { printf "%d", s * 44100 + 0.5 }')

abc2midi "$abc" -o "$work/$name.mid" -silent >/dev/null
fluidsynth -ni -q -g 0.5 -r 44100 -O s16 -T wav -F "$work/$name.full.wav" "$soundfont" "$work/$name.mid" >/dev/null
rendered=$(soxi -s "$work/$name.full.wav")
(( rendered >= samples )) || die "$abc renders $rendered samples, shorter than its loop of $samples"

sox "$work/$name.full.wav" "$work/$name.head.wav" trim 0 "${samples}s"
sox "$work/$name.full.wav" "$work/$name.tail.wav" trim "${samples}s"
if (( rendered > samples )); then
    sox -m -v 1 "$work/$name.head.wav" -v 1 "$work/$name.tail.wav" "$work/$name.mixed.wav"
else
    cp "$work/$name.head.wav" "$work/$name.mixed.wav"
fi
sox "$work/$name.mixed.wav" "$work/$name.wav" trim 0 "${samples}s" norm -1
encode_ogg "$work/$name.wav" "$out"
echo "music $name: $(seconds "$work/$name.wav")s loop"

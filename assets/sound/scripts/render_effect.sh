#!/usr/bin/env bash
# render_effect.sh RECIPE.sh OUT.ogg WORK_DIR SOUNDFONT
# Runs a recipe (a bash script that writes one WAV file, given as its first argument, with sox, espeak-ng or
# fluidsynth), then makes it mono 44.1 kHz, sets every effect to one loudness without letting its peak pass
# -3 dBFS, and encodes it as Ogg Vorbis.
source "$(dirname "$0")/common.sh"

recipe=$1 out=$2 work=$3
export SOUNDFONT=$4
name=$(basename "$recipe" .sh)
# Each recipe gets its own folder: recipes name their scratch files freely and run side by side.
work=$work/$name-$(printf '%s' "$recipe" | md5sum | cut -c1-8)
rm -rf "$work"
mkdir -p "$work"
raw=$work/$name.raw.wav
mono=$work/$name.mono.wav
final=$work/$name.wav

# A recipe stops at its first failing step (a sox that clipped among them).
(cd "$work" && bash -e -o pipefail "$recipe" "$raw")
[[ -s $raw ]] || die "recipe $recipe wrote no sound"
sox "$raw" -r 44100 -c 1 -b 16 "$mono" norm -3

# Loudness target for all effects; a peaky sound stays at -3 dBFS peak and ends up a little softer.
target=-13
loud=$(loudness_db "$mono")
gain=$(awk -v t="$target" -v l="$loud" 'BEGIN { g = t - l; if (g > 0) g = 0; printf "%.2f", g }')
sox "$mono" "$final" gain "$gain"
length=$(seconds "$final")
encode_ogg "$final" "$out"
echo "effect $name: ${length}s, peak $(peak_db "$final") dBFS, loudness $(loudness_db "$final") dBFS"

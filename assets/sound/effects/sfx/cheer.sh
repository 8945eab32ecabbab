# The result screen's cheer: a short trumpet fanfare (C E G, then a held C) over a crowd-like swell of
# band-passed noise that flutters like many voices.
cat > fanfare.abc <<'ABC'
X:1
M:4/4
L:1/16
Q:1/4=150
K:C
%%MIDI program 56
[CEG]2 [EGc]2 [GBd]2 [ce'g]10 |
ABC
abc2midi fanfare.abc -o fanfare.mid -silent >/dev/null
fluidsynth -ni -q -g 0.6 -r 44100 -T wav -F fanfare.full.wav "$SOUNDFONT" fanfare.mid >/dev/null
sox fanfare.full.wav -c 1 fanfare.wav trim 0 1.4 fade q 0 1.4 0.4
sox -n -r 44100 -c 1 crowd.wav synth 1.4 pinknoise sinc 500-3000 tremolo 9 40 tremolo 13 30 \
    fade h 0.25 1.4 0.6 gain -14
sox -m fanfare.wav crowd.wav "$1" norm -3 compand 0.002,0.1 -60,-60,-20,-12,0,-6 0

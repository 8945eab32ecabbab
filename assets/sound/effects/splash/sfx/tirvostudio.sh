# The maker's jingle on the splash screen, about 2 s and bright: a rising glockenspiel arpeggio over celesta,
# ending on a ringing major chord.
cat > jingle.abc <<'ABC'
X:1
M:4/4
L:1/16
Q:1/4=132
K:D
V:1
%%MIDI program 9
D2 F2 A2 d2 f2 a2 [d'a]8 |
V:2
%%MIDI program 8
z4 [DFA]4 [FAd]4 [Adf]4 |
ABC
abc2midi jingle.abc -o jingle.mid -silent >/dev/null
fluidsynth -ni -q -g 0.6 -r 44100 -T wav -F jingle.full.wav "$SOUNDFONT" jingle.mid >/dev/null
sox jingle.full.wav -c 1 jingle.wav trim 0 2.2 fade q 0 2.2 0.6
sox jingle.wav "$1" norm -3 compand 0.002,0.1 -60,-60,-20,-12,0,-6 0

# A star's twinkle: a quick rising arpeggio of bell notes, G6 C7 E7 G7, 0.5 s.
for step in 22 27 31 34; do
    sox -n -r 44100 -c 1 "note$step.wav" synth 0.2 pluck "%$step" sine mix "%$((step + 12))" fade q 0.002 0.2 0.15
done
sox note27.wav note27p.wav pad 0.07
sox note31.wav note31p.wav pad 0.14
sox note34.wav note34p.wav pad 0.21
sox -m note22.wav note27p.wav note31p.wav note34p.wav "$1" compand 0.002,0.1 -60,-60,-20,-12,0,-6 0

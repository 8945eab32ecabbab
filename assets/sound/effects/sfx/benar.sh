# The correct-answer chime: two bell notes a fifth apart (C6, then G6), bright and short.
sox -n -r 44100 -c 1 low.wav synth 0.45 pluck %15 sine mix %27 fade q 0.002 0.45 0.4
sox -n -r 44100 -c 1 high.wav synth 0.6 pluck %22 sine mix %34 fade q 0.002 0.6 0.55 pad 0.11
sox -m low.wav high.wav "$1" compand 0.002,0.1 -60,-60,-20,-12,0,-6 0

# Points land on the score: a bright coin "ting-ting" (B5 then E6), 0.35 s.
sox -n -r 44100 -c 1 a.wav synth 0.09 square 988 lowpass 4000 fade q 0.002 0.09 0.03 gain -10
sox -n -r 44100 -c 1 b.wav synth 0.26 square 1319 lowpass 4000 fade q 0.002 0.26 0.22 gain -10
sox a.wav b.wav "$1"

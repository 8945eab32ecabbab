# Points land on the score: a bright coin "ting-ting" (B5 then E6), each ringing out quickly, 0.4 s.
sox -n -r 44100 -c 1 a.wav synth 0.1 sine 988 sine mix 1976 fade h 0.002 0.1 0.09
sox -n -r 44100 -c 1 b.wav synth 0.3 sine 1319 sine mix 2638 fade h 0.002 0.3 0.29
sox a.wav b.wav "$1"

# A star taken on the road: a bright coin ding, B5 then E6, 0.35 s.
sox -n -r 44100 -c 1 one.wav synth 0.08 pluck %14 sine mix %26 fade q 0.002 0.08 0.01
sox -n -r 44100 -c 1 two.wav synth 0.27 pluck %19 sine mix %31 fade q 0.002 0.27 0.22
sox one.wav two.wav "$1"

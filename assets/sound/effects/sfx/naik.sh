# A piece of gear flies onto the rider: a quick rising swoosh (filtered noise) with a bright slide up
# under it, 0.45 s.
sox -n -r 44100 -c 1 swoosh.wav synth 0.45 pinknoise fade q 0.08 0.45 0.2 sinc 600-3200 gain -6
sox -n -r 44100 -c 1 slide.wav synth 0.4 sine 500-1600 sine mix 1000-3200 fade q 0.01 0.4 0.12 gain -10
sox -m swoosh.wav slide.wav "$1" compand 0.002,0.1 -60,-60,-20,-12,0,-6 0

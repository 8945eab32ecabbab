# Steering: a short rev of the engine, its pitch rising and settling, 0.4 s.
sox -n -r 44100 -c 1 rev.wav synth 0.4 sawtooth 60-120 gain -6 lowpass 1200 tremolo 18 40 fade q 0.02 0.4 0.18
sox -n -r 44100 -c 1 whir.wav synth 0.4 square 120-240 gain -20 lowpass 1500 fade q 0.02 0.4 0.2
sox -m rev.wav whir.wav "$1"

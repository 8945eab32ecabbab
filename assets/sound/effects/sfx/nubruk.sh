# The crash into an obstacle: a dull thump with a crunchy rattle over it, 0.6 s.
sox -n -r 44100 -c 1 thump.wav synth 0.6 sine 90-35 fade q 0.002 0.6 0.5
sox -n -r 44100 -c 1 crunch.wav synth 0.35 brownnoise lowpass 2500 fade q 0.002 0.35 0.3 gain -2
sox -n -r 44100 -c 1 rattle.wav synth 0.3 whitenoise bandpass 3000 1500 tremolo 30 80 fade q 0.01 0.3 0.25 gain -10 pad 0.08
sox -m thump.wav crunch.wav rattle.wav "$1"

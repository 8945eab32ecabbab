# The scooter's engine running, a seamless 1.2 s loop: a buzzing two-stroke putter (narrow pulses at 55 Hz
# over a soft 110 Hz hum) throbbing ten times a second. Every part repeats a whole number of times in 1.2 s,
# and the loop is cut from the middle of a longer take, after the filters have settled, so its end runs on
# into its start.
sox -n -r 44100 -c 1 putter.wav synth 3.6 square 55 0 0 12 gain -4
sox -n -r 44100 -c 1 hum.wav synth 3.6 sawtooth 110 gain -18
sox -m putter.wav hum.wav mixed.wav highpass 40 lowpass 1500 tremolo 10 70
sox mixed.wav "$1" trim 1.2 1.2

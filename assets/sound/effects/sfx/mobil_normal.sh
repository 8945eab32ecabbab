# The bus pulls away: a short diesel rumble whose pitch rises a little as it gets going, 0.45 s.
sox -n -r 44100 -c 1 rumble.wav synth 0.45 sawtooth 55-80 lowpass 420 tremolo 28 55 fade q 0.03 0.45 0.2 gain -6
sox -n -r 44100 -c 1 hum.wav synth 0.45 sine 110-160 fade q 0.03 0.45 0.2 gain -16
sox -m rumble.wav hum.wav "$1"

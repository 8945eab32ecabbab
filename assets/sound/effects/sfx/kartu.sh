# A card turning over: a quick papery swish with a soft flick at its start, 150 ms.
sox -n -r 44100 -c 1 swish.wav synth 0.15 pinknoise band 2800 1800 fade q 0.01 0.15 0.11
sox -n -r 44100 -c 1 flick.wav synth 0.03 sine 1900-900 fade q 0.001 0.03 0.025 gain -6
sox -m swish.wav flick.wav "$1"

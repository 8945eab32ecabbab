# One tick of the clock in the last ten seconds: a dry wooden "tock" over a tiny high click, 100 ms.
sox -n -r 44100 -c 1 tock.wav synth 0.1 sine 1150-800 fade q 0.001 0.1 0.085
sox -n -r 44100 -c 1 click.wav synth 0.015 sine 3200 fade q 0.001 0.015 0.012 gain -8
sox -m tock.wav click.wav "$1"

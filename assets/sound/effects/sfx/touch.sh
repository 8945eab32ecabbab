# A soft, round "pop" for every button press: a falling sine with its octave, 100 ms.
sox -n -r 44100 -c 1 "$1" synth 0.1 sine 1400-600 sine mix 2800-1200 fade q 0.002 0.1 0.085 gain -3

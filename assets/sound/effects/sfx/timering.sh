# Time is up: an alarm clock's bell, two bright tones trembling fast, fading out over 1.2 s.
sox -n -r 44100 -c 1 "$1" synth 1.2 sine 1320 sine mix 1760 tremolo 18 90 fade q 0.005 1.2 0.6

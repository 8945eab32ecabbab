# An item dropping into its place: a short falling "bloop" over a soft low thump.
sox -n -r 44100 -c 1 bloop.wav synth 0.22 sine 720-260 fade q 0.004 0.22 0.16
sox -n -r 44100 -c 1 thump.wav synth 0.12 sine 140-70 fade q 0.002 0.12 0.1 gain -4
sox -m bloop.wav thump.wav "$1"

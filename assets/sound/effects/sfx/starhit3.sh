# Star 3 of the result screen: a bell chord with a quick sparkle of four high notes on top; each star
# rings higher than the one before (sox notes %N are N semitones above A4).
sox -n -r 44100 -c 1 bell.wav synth 0.7 pluck %27 pluck mix %31 sine mix %34 fade q 0.002 0.7 0.6
for step in 46 41 49 53; do
    sox -n -r 44100 -c 1 "sparkle$step.wav" synth 0.05 sine "%$step" fade q 0.002 0.05 0.02
done
sox sparkle46.wav sparkle41.wav sparkle49.wav sparkle53.wav sparkle.wav gain -8 pad 0.04
sox -m bell.wav sparkle.wav "$1" compand 0.002,0.15 -60,-60,-20,-12,0,-6 0

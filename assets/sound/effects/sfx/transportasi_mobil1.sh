# The bus's horn: "tin-tin!", two short blasts of a two-tone horn (G4 and B4 square waves, softened by a
# low-pass filter and a little overdrive), over a low engine purr.
sox -n -r 44100 -c 1 blast.wav synth 0.16 square 392 square mix 494 gain -8 lowpass 2500 overdrive 8 \
    fade q 0.01 0.16 0.03
sox -n -r 44100 -c 1 gap.wav trim 0 0.06
sox blast.wav gap.wav blast.wav horn.wav
sox -n -r 44100 -c 1 engine.wav synth 0.7 sawtooth 45 lowpass 300 tremolo 22 60 fade q 0.05 0.7 0.3 gain -14
sox -m horn.wav engine.wav "$1" compand 0.005,0.1 -60,-60,-20,-12,0,-6 0

# The farewell: a warm, high voice saying "dadah!" (bye-bye), then a soft two-note chime falling G5 to C5.
espeak-ng -v id+anika -s 140 -p 80 -w voice.raw.wav "dadah!"
sox voice.raw.wav -r 44100 -c 1 voice.trim.wav silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse
sox voice.trim.wav voice.wav pitch 200 fade q 0.005 -0 0.05
sox -n -r 44100 -c 1 g.wav synth 0.35 pluck %10 fade q 0.002 0.35 0.3
sox -n -r 44100 -c 1 c.wav synth 0.6 pluck %3 fade q 0.002 0.6 0.5
sox g.wav c.wav chime.wav
sox chime.wav chime.late.wav gain -6 pad 0.5
sox -m voice.wav chime.late.wav "$1" compand 0.002,0.15 -60,-60,-20,-12,0,-6 0

# The bus doors open for a passenger: an air hiss, then a soft two-note chime (E5 then C5), 0.6 s.
sox -n -r 44100 -c 1 hiss.wav synth 0.3 pinknoise highpass 1500 lowpass 7000 fade q 0.01 0.3 0.2 gain -10
sox -n -r 44100 -c 1 high.wav synth 0.18 sine 659 fade q 0.005 0.18 0.12 gain -6
sox -n -r 44100 -c 1 low.wav synth 0.25 sine 523 fade q 0.005 0.25 0.2 gain -6
sox high.wav low.wav chime.wav
sox -m hiss.wav "|sox chime.wav -p pad 0.18" "$1"

# The bus doors open for a passenger: a short air puff, then a soft plucked two-note chime (E5 then C5),
# 0.6 s.
sox -n -r 44100 -c 1 hiss.wav synth 0.15 pinknoise highpass 1500 lowpass 7000 fade h 0.005 0.15 0.14 gain -16
sox -n -r 44100 -c 1 high.wav synth 0.2 pluck %7 fade q 0.002 0.2 0.15
sox -n -r 44100 -c 1 low.wav synth 0.3 pluck %3 fade q 0.002 0.3 0.25
sox high.wav low.wav chime.wav
sox -m hiss.wav "|sox chime.wav -p pad 0.1" "$1"

# The mascot's playful "woo-hoo!": a high, quick espeak voice pitched up further, with a slide whistle
# rising under the second "hoo".
espeak-ng -v id+anika -s 170 -p 90 -w voice.raw.wav "wu huu!"
sox voice.raw.wav -r 44100 -c 1 voice.trim.wav silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse
sox voice.trim.wav voice.wav pitch 500 tempo 1.1 fade q 0.005 -0 0.08
sox -n -r 44100 -c 1 whistle.wav synth 0.4 sine 700-1500 fade q 0.05 0.4 0.15 gain -16 pad 0.3
sox -m voice.wav whistle.wav "$1" echo 0.8 0.7 40 0.25 compand 0.002,0.15 -60,-60,-20,-12,0,-6 0

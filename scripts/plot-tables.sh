#!/bin/sh
# Plots the op-amp (16 V, 19 V) and gain-cell transfer tables as PNGs.
# usage: scripts/plot-tables.sh [OUTPUT_FOLDER [CIRCUIT_TABLES_BINARY]]
#   OUTPUT_FOLDER defaults to docs/tables; the binary defaults to the first
#   build*/tools/circuit-tables/circuit-tables found. Needs gnuplot (gnuplot-nox).
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$repo/docs/tables"}
tool=${2:-$(ls "$repo"/build*/tools/circuit-tables/circuit-tables 2>/dev/null | head -n 1)}
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "plot-tables: build the circuit-tables target first or pass its path" >&2
    exit 2
fi
command -v gnuplot >/dev/null || { echo "plot-tables: gnuplot not found (apt-get install gnuplot-nox)" >&2; exit 2; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$tool" "$data"
mkdir -p "$out"

for supply in 16 19; do
    gnuplot <<GNUPLOT
set terminal pngcairo size 1000,700 font ",11"
set output "$out/opamp-${supply}v.png"
set multiplot layout 2,1 title "Op-amp follower, ${supply} V supply"
set grid
set xlabel "input (V)"
set ylabel "deviation: output - input (V)"
plot "$data/opamp-${supply}v.dat" using 1:2 with lines lw 2 title "deviation"
set ylabel "antiderivative (V^2)"
plot "$data/opamp-${supply}v.dat" using 1:3 with lines lw 2 lc 2 title "antiderivative"
unset multiplot
GNUPLOT
done

gnuplot <<GNUPLOT
set terminal pngcairo size 1000,700 font ",11"
set output "$out/vca.png"
set multiplot layout 2,1 title "Gain cell at 0, 5, 10, 15, 20, 24 dB gain reduction"
set grid
set key right top
set xlabel "input (full scale)"
set ylabel "deviation: output - input"
plot for [p=0:5] "$data/vca.dat" using 1:(column(2+2*p)) with lines lw 2 title word("0 5 10 15 20 24", p+1)." dB"
set key center bottom horizontal
set ylabel "antiderivative"
plot for [p=0:5] "$data/vca.dat" using 1:(column(3+2*p)) with lines lw 2 title word("0 5 10 15 20 24", p+1)." dB"
unset multiplot
GNUPLOT
echo "wrote $out/opamp-16v.png $out/opamp-19v.png $out/vca.png"

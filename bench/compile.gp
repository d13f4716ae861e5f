# Compile time against pattern size, written by report.py as two blocks:
# 'a{n}' and alternations of n words; one line per engine, log-log.
# Call: gnuplot -e "data='FILE'; output='FILE.svg'" compile.gp
set terminal svg size 1200,480 dynamic noenhanced font "sans,11" background rgb "white"
set output output
set multiplot layout 1,2 title "Compile time (µs per compile) against pattern size n"
set logscale xy 10
set format y "%g"
set grid
set key top left noenhanced
set datafile missing "NaN"
set xlabel "n"
set title "'a{n}'"
plot for [i=2:7] data index 0 using 1:i with linespoints lw 2 title columnheader(i)
set title "alternation of n words"
plot for [i=2:7] data index 1 using 1:i with linespoints lw 2 title columnheader(i)
unset multiplot

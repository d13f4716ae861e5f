# Bar chart of the ratios written by report.py: one group of bars per
# workload, one bar per peer, logarithmic axis, 1x marked.
# Call: gnuplot -e "data='FILE'; output='FILE.svg'" ratios.gp
set terminal svg size 1400,640 dynamic noenhanced font "sans,11" background rgb "white"
set output output
set title "regexp's throughput divided by each peer's (above 1: regexp is faster)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set logscale y 10
set yrange [*:*]
set rmargin 8
set bmargin 9
set format y "%g×"
set grid ytics
set xtics rotate by -35 left noenhanced nomirror offset -1,0
set key top left noenhanced
set datafile missing "NaN"
set arrow from graph 0, first 1 to graph 1, first 1 nohead lw 2 lc rgb "black"
plot for [i=2:6] data using i:xtic(1) title columnheader(i)

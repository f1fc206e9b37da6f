# The collector's own run time per sample, without the licence command (must stay under 20 ms).
seatwatch_add_bench(bench_collector SOURCES bench_collector.cpp LIBS seatwatch_core)

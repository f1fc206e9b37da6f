# The collector's own run time per sample, without the licence command (must stay under 20 ms).
seatwatch_add_bench(bench_collector SOURCES bench_collector.cpp LIBS seatwatch_core)
# A whole getLicData run is compared with this bare Qt Core program by scripts/bench.sh.
add_executable(bare_core ${CMAKE_CURRENT_LIST_DIR}/bare_core.cpp)
target_link_libraries(bare_core PRIVATE Qt6::Core)

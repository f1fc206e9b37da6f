seatwatch_add_bench(bench_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reader.cpp LIBS seatwatch_core)
seatwatch_add_bench(bench_wait SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_wait.cpp LIBS seatwatch_core)

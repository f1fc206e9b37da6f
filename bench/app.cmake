# The main window's figures: loadChart to painted chart (benchmark) and, for scripts/bench.sh,
# a bare window of the same size to compare start-up time and memory with.
seatwatch_add_bench(bench_loadchart SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_loadchart.cpp LIBS seatwatch_widgets)

add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
target_include_directories(bare_window PRIVATE ${PROJECT_SOURCE_DIR}/src)

# Benchmarks of the exploration: the screen's build against a 60 Hz frame, a frame of the find
# pop-up analysing with ten items flying beside the engine stepping the same nodes bare, and the
# stamina spend beside its two statements through sqlite3.
qm_add_benchmark(bench_explore
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/explore/ExploreBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)
target_compile_definitions(bench_explore PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
target_include_directories(bench_explore PRIVATE ${PROJECT_SOURCE_DIR}/tests/data)
add_dependencies(bench_explore sample_assets)

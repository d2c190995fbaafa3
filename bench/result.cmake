# The battle result's save beside the same statements through sqlite3, and the build costs of the
# result page, the pause pop-up and the resource bar (reported in frames of 16.7 ms).
qm_add_benchmark(bench_result
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/result/ResultBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)
target_compile_definitions(bench_result PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_result sample_assets)

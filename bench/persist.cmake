# Benchmarks of the local database (first run, later start, loads, updates) and the interface texts.
qm_add_benchmark(bench_persist
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/persist/PersistBench.cpp
  LIBS quillmarch_game qm_texttable)
target_compile_definitions(bench_persist PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")

# The battle field's frame on the largest sample stage (updated, and drawn headless) and the swipe trail.
qm_add_benchmark(bench_battlefield
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/battlefield/FieldBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_battlefield PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_battlefield sample_assets)

# The field map: a frame of a fling beside the same nodes moved and advanced bare, and the load of
# one tile's full picture against a 60 Hz frame.
qm_add_benchmark(bench_field
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/field/FieldBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_field PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_field sample_assets)

# The continent screen: the build of the largest continent beside the load of its pictures, and a
# frame during a pinch beside the bare advance of the same nodes.
qm_add_benchmark(bench_campaign
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/campaign/ContinentBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_campaign PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_campaign sample_assets)

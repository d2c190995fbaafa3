# Animation files: parse per kilobyte (textures cached) beside a plain copy, and the cache hit.
qm_add_benchmark(bench_anim
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anim/AnimationBench.cpp
  LIBS quillmarch_game qm_animation_writer)

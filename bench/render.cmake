# The draw path at battle size: 2,000 sprites of a few textures against one hand-made batch.
qm_add_benchmark(bench_render
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderBench.cpp
  LIBS engine)

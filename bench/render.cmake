# The draw path at battle size: 2,000 sprites of a few textures against one hand-made batch.
qm_add_benchmark(bench_render
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderBench.cpp
  LIBS engine)

# Picture decoding: 8-bit PNGs and JPEGs beside 16-bit PNGs (interlaced or not) and a CMYK JPEG.
qm_add_benchmark(bench_image_decode
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render/ImageDecodeBench.cpp
  LIBS engine qm_picture_fixtures)

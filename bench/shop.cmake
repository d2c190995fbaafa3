# Benchmark of the shop screen: the scene's build (bar, panel with every grid, pop-ups) on the
# sample pack with its files cached, as a share of a 60 Hz frame.
qm_add_benchmark(bench_shop
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shop/ShopBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)
target_compile_definitions(bench_shop PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
target_include_directories(bench_shop PRIVATE ${PROJECT_SOURCE_DIR}/tests/data)
add_dependencies(bench_shop sample_assets)

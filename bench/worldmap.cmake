# Benchmarks of the world map: its build from the scene factory to the standing markers, and a
# frame with the tribute pop-up's fireworks and a flight of items beside the engine stepping the
# same nodes and actions bare.
qm_add_benchmark(bench_worldmap
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/worldmap/WorldMapBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_worldmap PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
target_include_directories(bench_worldmap PRIVATE ${PROJECT_SOURCE_DIR}/tests/data)
add_dependencies(bench_worldmap sample_assets)

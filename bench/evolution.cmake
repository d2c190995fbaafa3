# Benchmark of the evolution screen: the sub-menu scene's build, the class table's first build, one
# attempt beside a bare UPDATE of the GameData row, and the page's frame beside the bare animation
# steps it makes.
qm_add_benchmark(bench_evolution
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/evolution/EvolutionBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)
target_compile_definitions(bench_evolution PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
target_include_directories(bench_evolution PRIVATE ${PROJECT_SOURCE_DIR}/tests/data)
add_dependencies(bench_evolution sample_assets)

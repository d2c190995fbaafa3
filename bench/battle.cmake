# The battle model's frame: the largest sample stage and a stress field, by units in flight.
qm_add_benchmark(bench_battle
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/battle/BattleBench.cpp
  LIBS quillmarch_game)
target_include_directories(bench_battle PRIVATE ${PROJECT_SOURCE_DIR}/tests/battle)
target_compile_definitions(bench_battle PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_battle sample_assets)

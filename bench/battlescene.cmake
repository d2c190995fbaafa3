# The battle scene: a late sample stage's frame fought by its camps and a scripted player, the scene
# loaded to 500-4,000 units beside the bare model's stress field, a focused attack round every
# obstacle and the scene's build with warm caches.
qm_add_benchmark(bench_battlescene
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/battlescene/BattleSceneBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)
target_include_directories(bench_battlescene PRIVATE ${PROJECT_SOURCE_DIR}/tests/battle)
target_compile_definitions(bench_battlescene PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_battlescene sample_assets)

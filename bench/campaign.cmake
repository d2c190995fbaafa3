# The continent screen: the build of the largest continent beside the load of its pictures, and a
# frame during a pinch beside the bare advance of the same nodes.
qm_add_benchmark(bench_campaign
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/campaign/ContinentBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_campaign PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_campaign sample_assets)

# The whole campaign's battles drawn headless and fought to their ends: frames per second per
# continent beside the bare engine drawing the same scenes, the game code's share, the wall time.
qm_add_benchmark(bench_campaign_play
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/campaign/CampaignBench.cpp
  LIBS qm_stagesim qm_datasheet)
target_compile_definitions(bench_campaign_play PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
add_dependencies(bench_campaign_play sample_assets)

# The campaign bot on the host program: the whole campaign's wall time and frames per second, and
# the resident size of a 200,000-frame run after its first continent.
qm_add_benchmark(bench_campaign_bot
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/campaign/BotRunBench.cpp)
if(TARGET quillmarch_host)
  target_compile_definitions(bench_campaign_bot PRIVATE "QM_HOST_PROGRAM=\"$<TARGET_FILE:quillmarch_host>\"")
  add_dependencies(bench_campaign_bot quillmarch_host)
endif()

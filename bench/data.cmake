# Data sheet load: the game's reader against libxml2's bare parse of the same bytes.
qm_add_benchmark(bench_data
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data/DataSheetBench.cpp
  LIBS quillmarch_game qm_datasheet)

# Data sheet load: the game's reader against libxml2's bare parse of the same bytes, on the writer's
# own file and on a spreadsheet program's save of it (the data tests' fixture).
qm_add_benchmark(bench_data
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data/DataSheetBench.cpp
  LIBS quillmarch_game qm_datasheet ZLIB::ZLIB)
target_compile_definitions(bench_data PRIVATE QM_SHEETS_DIR="${PROJECT_SOURCE_DIR}/tests/data/sheets")

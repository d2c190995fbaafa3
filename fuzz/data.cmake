# Fuzz target for the data-sheet reader: arbitrary bytes as "Data/QMD_Data.xml", read as start-up does.
qm_add_fuzzer(fuzz_datasheet
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data/DataSheetFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/data/corpus)

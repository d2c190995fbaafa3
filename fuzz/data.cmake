# Fuzz target for the data-sheet reader: arbitrary bytes as "Data/QMD_Data.xml", read as start-up does.
qm_add_fuzzer(fuzz_datasheet
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data/DataSheetFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/data/corpus)

# Fuzz target for zip-entry reads: arbitrary bytes as an archive.
qm_add_fuzzer(fuzz_zip_entry
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data/ZipEntryFuzz.cpp
  LIBS engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/data/zip-corpus)

# Fuzz targets for the interface text table and for database rows holding odd values.
qm_add_fuzzer(fuzz_text_table
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/persist/TextTableFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/persist/corpus_text_table)
qm_add_fuzzer(fuzz_database_rows
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/persist/DatabaseRowsFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/persist/corpus_database_rows)

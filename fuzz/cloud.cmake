# Fuzz target for the cloud-save blob reader: arbitrary bytes as a restored blob.
qm_add_fuzzer(fuzz_cloud_blob
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cloud/CloudBlobFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/cloud/corpus)

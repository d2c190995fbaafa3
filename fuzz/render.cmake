# Fuzz target for the image decoders (PNG and JPEG bytes from asset files and zip entries).
qm_add_fuzzer(fuzz_image_decode
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render/ImageDecodeFuzz.cpp
  LIBS engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/render/corpus)

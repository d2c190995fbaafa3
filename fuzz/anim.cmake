# Fuzz target for the animation file reader (every ".ap" file the game loads).
qm_add_fuzzer(fuzz_animation_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anim/AnimationReaderFuzz.cpp
  LIBS quillmarch_game
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/anim/corpus)

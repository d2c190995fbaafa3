# Fuzz targets for the host's input scripts, the image lists, and the JNI bridge's UTF-8 <-> UTF-16
# conversion (every text that crosses to Java goes through it).
qm_add_fuzzer(fuzz_host_script
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/host/HostScriptFuzz.cpp
  LIBS quillmarch_host_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/host/script-corpus)

qm_add_fuzzer(fuzz_image_list
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/host/ImageListFuzz.cpp
  LIBS qm_image_writer
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/host/list-corpus)

qm_add_fuzzer(fuzz_jni_utf
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/host/Utf16Fuzz.cpp
  LIBS engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/host/utf-corpus)
target_include_directories(fuzz_jni_utf PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)

# The Java bridge's costs: a request by the game's call convention, string conversion; and the
# placeholder image writer that builds the sample pack.
qm_add_benchmark(jni_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jni/JniBench.cpp
  LIBS engine JNI::JVM qm_image_writer)
target_compile_definitions(jni_bench PRIVATE "QM_STANDIN_JAR=\"${QM_STANDIN_JAR}\"")
add_dependencies(jni_bench quillmarch_standin)

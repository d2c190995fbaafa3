# Benchmark of the host's long headless runs (touch-to-start and a battle field, 10,000 frames each)
# beside a bare EGL clear-and-flush loop on the same surface.
qm_add_benchmark(bench_host
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/host/HostBench.cpp
  LIBS engine PkgConfig::GLESV2)
if(TARGET quillmarch_host)
  target_compile_definitions(bench_host PRIVATE "QM_HOST_PROGRAM=\"$<TARGET_FILE:quillmarch_host>\"")
  add_dependencies(bench_host quillmarch_host)
endif()

# Benchmark of the start-up chain on the sample pack (fresh and existing data folder) beside a
# reference doing the bare work, and the host's peak memory on the touch-to-start screen.
qm_add_benchmark(bench_shell
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shell/ShellBench.cpp
  LIBS quillmarch_game)
target_compile_definitions(bench_shell PRIVATE QM_SAMPLE_ASSETS_DIR="${QM_SAMPLE_ASSETS_DIR}")
# The temporary folder helper of the data tests.
target_include_directories(bench_shell PRIVATE ${PROJECT_SOURCE_DIR}/tests/data)
add_dependencies(bench_shell sample_assets)
if(TARGET quillmarch_host)
  target_compile_definitions(bench_shell PRIVATE "QM_HOST_PROGRAM=\"$<TARGET_FILE:quillmarch_host>\"")
  add_dependencies(bench_shell quillmarch_host)
endif()

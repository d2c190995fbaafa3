# The engine core's frame: scheduler updates, actions and node churn at battle sizes.
qm_add_benchmark(bench_engine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine/EngineBench.cpp
  LIBS engine)

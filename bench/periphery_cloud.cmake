# The cloud restore's blob half: a blob parsed and applied to the managers with every table saved in
# one transaction, beside the same rows written through bare sqlite3 in one transaction.
qm_add_benchmark(bench_periphery_cloud
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/periphery/CloudBlobBench.cpp
  LIBS quillmarch_game SQLite::SQLite3)

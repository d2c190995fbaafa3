# The screens and extras no scene opens yet: a label of Chinese, Japanese and Korean characters
# drawn through the fallback face beside a Latin label of as many characters.
qm_add_benchmark(bench_periphery_cjk
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/periphery/CjkLabelBench.cpp
  LIBS engine)

# The long kill schedule: the host killed at 50 or more seeded moments across a campaign on one data
# folder, each restart checked (tests/faults/KillRestart.h). Figures, not times: kills, moments hit,
# restarts, faults found.
if(TARGET qm_kill_restart)
  qm_add_benchmark(bench_kill_restart
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/faults/KillScheduleBench.cpp
    LIBS qm_kill_restart)
endif()

// Accumulates the wall time of one repeated step inside a frame, for benchmarks that report a
// share of the frame (the model's update, the field's update) beside the whole.
#pragma once

#include <chrono>

class StepTimer {
public:
    template <class Step>
    void time(Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_steps;
    }
    void reset() {
        m_seconds = 0.0;
        m_steps = 0;
    }
    double averageMs() const { return m_steps ? 1000.0 * m_seconds / static_cast<double>(m_steps) : 0.0; }

private:
    double m_seconds = 0.0; // time spent in the step since the last reset
    long m_steps = 0;       // steps timed since the last reset
};

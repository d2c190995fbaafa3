// Default and replaceable sources of time and pseudo-random numbers.
#include "engine/platform/SystemSeam.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace engine {
namespace sys {
namespace {
// A static inside a function is built on first use, so it is ready even for calls made while other
// globals are being initialised. The setter assigns through the returned reference.
std::function<int()>& randomSource() {
    static std::function<int()> source;
    return source;
}
std::function<std::time_t()>& clockSource() {
    static std::function<std::time_t()> source;
    return source;
}
std::atomic<bool> g_utcLocalTime{false}; // localtime() answers in UTC
} // namespace

int rand() {
    auto& source = randomSource();
    return source ? source() : std::rand();
}

// Seeds only std::rand; a source installed with setRandomSource is not affected.
void srand(unsigned int seed) { std::srand(seed); }

std::time_t time() {
    auto& source = clockSource();
    return source ? source() : std::time(nullptr);
}

std::int64_t timeMicros() {
    auto& source = clockSource();
    // A replaced clock counts whole seconds, so a reading of 5 becomes 5000000 with no finer
    // steps.
    if (source) return static_cast<std::int64_t>(source()) * 1000000;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm localtime(std::time_t when) {
    std::tm result{};
    if (g_utcLocalTime.load()) {
        gmtime_r(&when, &result);
    } else {
        localtime_r(&when, &result);
    }
    return result;
}

void setUtcLocalTime(bool on) { g_utcLocalTime.store(on); }

// Passing an empty function brings std::rand back.
void setRandomSource(std::function<int()> source) { randomSource() = std::move(source); }

void setClock(std::function<std::time_t()> clock) { clockSource() = std::move(clock); }

// The sequence depends only on the starting state. The result lies in 0..RAND_MAX, as with
// std::rand; the sum is done in 64 bits because RAND_MAX + 1 can overflow an int.
int SeededRandom::operator()() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % (static_cast<std::uint64_t>(RAND_MAX) + 1));
}

} // namespace sys
} // namespace engine

// The one seam through which game code reads the wall clock and draws pseudo-random numbers, so
// tests can fix both. Production keeps the C library's functions.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {
namespace sys {

// Like std::rand: a value in [0, RAND_MAX].
int rand();
// Like std::srand (only affects the default source).
void srand(unsigned int seed);
// Like std::time(nullptr).
std::time_t time();
// Microseconds since 1970 (the clock's seconds when one is set, else the system clock).
std::int64_t timeMicros();
// Local broken-down time of a timestamp (thread-safe form of std::localtime); UTC while
// setUtcLocalTime(true) holds.
std::tm localtime(std::time_t when);

// Replaces the random source; an empty function restores std::rand.
void setRandomSource(std::function<int()> source);
// Replaces the clock; an empty function restores std::time.
void setClock(std::function<std::time_t()> clock);
// Makes local time UTC whatever the machine's time zone (replays that must match everywhere).
void setUtcLocalTime(bool on);

// A small reproducible generator for tests and replays: the same seed gives the same sequence on
// every machine (unlike std::rand, whose sequence is the C library's choice).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}
    // A value in [0, RAND_MAX].
    int operator()();

private:
    std::uint64_t m_state; // generator state (splitmix64)
};

// Installs a random source or clock for the life of a scope (tests).
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::function<int()> source) { setRandomSource(std::move(source)); }
    ~ScopedRandomSource() { setRandomSource({}); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

class ScopedClock {
public:
    explicit ScopedClock(std::function<std::time_t()> clock) { setClock(std::move(clock)); }
    ~ScopedClock() { setClock({}); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace sys
} // namespace engine

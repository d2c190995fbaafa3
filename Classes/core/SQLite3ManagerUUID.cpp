// Makes the UUID text of the first-run User row.
#include "core/SQLite3ManagerUUID.h"

#include <cstdio>

#include "engine/platform/SystemSeam.h"

// Builds UUID text from clock readings and a linear congruential generator. M_Create_UUID takes
// three readings of the engine clock and passes them to M_Format_UUID, which derives its own chain
// of states from them and leaves the last one in g_nSeed. _rand carries on from that shared state,
// while get_random reseeds it first.
std::uint64_t g_nSeed = 0;

namespace {
// 100 ns intervals from the start of the Gregorian calendar (15 October 1582) to 1 January 1970.
constexpr std::uint64_t kGregorianOffset = 122192928000000000ull;

std::uint64_t nextState(std::uint64_t state) { return state * 214013ull + 2531011ull; }

// `count` must stay below 64 for the shift to be defined, and a field wider than 32 bits would
// lose its top in the return type.
unsigned int bits(std::uint64_t value, int low, int count) {
    return static_cast<unsigned int>((value >> low) & ((1ull << count) - 1));
}
} // namespace

std::uint64_t get_system_time(std::uint64_t* timestamp) {
    // Through the engine's clock, so a replay with a set clock makes the same first-run row.
    const auto micros = engine::sys::timeMicros();
    const std::uint64_t seconds = static_cast<std::uint64_t>(micros / 1000000);
    const std::uint64_t fraction = static_cast<std::uint64_t>(micros % 1000000);
    // For example, 1500000 microseconds split into 1 and 500000, giving 15000000 ticks before the
    // offset.
    const std::uint64_t t = seconds * 10000000ull + fraction * 10ull + kGregorianOffset;
    if (timestamp) {
        *timestamp = t;
    }
    return t;
}

bool M_Format_UUID(char* buffer, std::uint64_t timestamp, std::time_t firstSeconds, std::time_t secondSeconds) {
    const std::uint64_t s1 = nextState(static_cast<std::uint64_t>(firstSeconds));
    const std::uint64_t s2 = nextState(s1);
    const std::uint64_t s3 = nextState(s2);
    const std::uint64_t c = nextState(static_cast<std::uint64_t>(secondSeconds));
    g_nSeed = s3;
    // The 12-bit field plus 0x1000 stays within 1000-1FFF, and 0x80 plus six bits within 80-BF, so
    // the version and variant digits hold for any input.
    std::snprintf(buffer, 37, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", bits(timestamp, 0, 32),
                  bits(timestamp, 32, 16), bits(timestamp, 48, 12) + 0x1000u, 0x80u + bits(c, 24, 6), bits(c, 16, 8),
                  bits(s1, 16, 8) | 1u, bits(s1, 24, 7), bits(s2, 16, 8), bits(s2, 24, 7), bits(s3, 16, 8),
                  bits(s3, 24, 7));
    return true;
}

bool M_Create_UUID(char* buffer) {
    const std::uint64_t t = get_system_time(nullptr);
    const std::time_t n = engine::sys::time();
    return M_Format_UUID(buffer, t, n, engine::sys::time());
}

int _rand() {
    // From state 0 the next state is 2531011, whose bits 16-30 give 38.
    g_nSeed = nextState(g_nSeed);
    return static_cast<int>(bits(g_nSeed, 16, 15));
}

void get_random(char* buffer) {
    if (!buffer) return;
    const std::uint64_t t = get_system_time(nullptr);
    g_nSeed = (t >> 32) ^ (t & 0xffffffffull);
    for (int i = 0; i < 14; ++i) buffer[i] = static_cast<char>(_rand() & 0xff);
}

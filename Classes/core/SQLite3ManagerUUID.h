// The player's UUID text: a version-1-style UUID from the time of day and a small generator.
#pragma once

#include <cstdint>
#include <ctime>

// The generator's last state, kept between UUIDs.
extern std::uint64_t g_nSeed;

// Writes a new UUID (36 upper-case hexadecimal characters in the form 8-4-4-4-12, version 1,
// variant bits 10, a random multicast node) and its terminating zero into a buffer of 37 bytes.
bool M_Create_UUID(char* buffer);
// The same from given clock readings: the 60-bit timestamp in 100 ns units since 15 October 1582 and
// the time in whole seconds, read twice.
bool M_Format_UUID(char* buffer, std::uint64_t timestamp, std::time_t firstSeconds, std::time_t secondSeconds);
// The current timestamp as M_Create_UUID uses it (also stored through `timestamp` when not null).
std::uint64_t get_system_time(std::uint64_t* timestamp);
// One step of the generator on g_nSeed; bits 16-30 of the new state.
int _rand();
// Fills 14 bytes from generator steps, the generator first seeded with the current timestamp.
void get_random(char* buffer);

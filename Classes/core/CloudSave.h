// The cloud-save blob: a packed record of the whole progress (flags, UUID, resources, options,
// stamina, 248 stage records, 12 tribute records, the language), its writer and its checked reader,
// the clamps restored values go through, and the steps of the cloud save and restore progress check.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Every value the blob carries, in the blob's order.
struct CloudSaveData {
    bool firGame = true;       // UserInfoMgr FirGame
    bool reviewReward = false; // UserInfoMgr ReviewReward
    std::string uuid;          // UserInfoMgr UUID, stored without a terminator
    int broccoli = 0;
    int dna = 0;
    int gold = 0;
    int doStage = 0;     // reached stage
    int tadpoleType = 1; // unit type
    bool sound = true;   // music switch
    bool effect = true;  // effect switch
    bool push = true;
    bool vibration = true;
    int grpPerIdx = 1; // group-send level
    int stamina = 0;
    int staminaDate[4] = {}; // year, month, day, hour of the last refill
    std::array<std::array<int, 4>, 248> stages{};   // Time, Star, LastTime, LastStar per stage
    std::array<std::array<int, 4>, 12> tributes{};  // Year, Mon, Day, Hour per continent
    int languageType = 0;
};

namespace CloudSave {

constexpr int kFixedBytes = 4218;   // the blob's length without the UUID
constexpr int kBufferBytes = 4400;  // what the Java side and the load buffer hold at most
constexpr int kStageCount = 248;
constexpr int kContinentCount = 12;

// Byte offsets, from the start of the blob; U = 6 + the UUID's length.
constexpr int kUuidLengthAt = 2;
constexpr int kUuidAt = 6;
constexpr int kStaminaFromU = 28;
constexpr int kStagesFromU = 48;
constexpr int kTributesFromU = 4016;
constexpr int kLanguageFromU = 4208;

// The blob of `data`: 4218 + the UUID's length bytes, ints as 4-byte little-endian, flags as one
// byte 1 or 0. The cursor it ends at is the vector's size.
std::vector<std::uint8_t> write(const CloudSaveData& data);

// Reads a blob of `size` bytes. False, with `out` untouched, when the UUID length is negative or the
// bytes are fewer than 4218 + that length (counted without overflow). Flags read only bit 0.
bool read(const std::uint8_t* bytes, int size, CloudSaveData& out);

// Restored values brought into the game's ranges: `current` is kept for a value that cannot be
// meant (unit type outside 1-45, reached stage outside 0-248, language outside 0-19, a UUID that is
// not 1-64 printable ASCII characters); resources floor at 0, stamina is held in 0-5, stars in 0-3,
// clear times at 0 or more. Each change is logged with `where`.
int restoredTadpoleType(int value, int current, const char* where);
int restoredDoStage(int value, int current, const char* where);
int restoredLanguage(int value, int current, const char* where);
std::string restoredUuid(const std::string& value, const std::string& current, const char* where);
int restoredResource(int value, const char* what, const char* where);
int restoredStamina(int value, const char* where);
int restoredStar(int value, const char* where);
int restoredTime(int value, const char* where);
bool uuidIsValid(const std::string& uuid);

// Cloud connect states (UserInfoMgr ConnectType).
enum ConnectType {
    CONNECT_IDLE = 0,
    CONNECT_SAVE_REQUESTED = 1,
    CONNECT_SAVING = 11,
    CONNECT_RESTORE_REQUESTED = 2,
    CONNECT_RESTORING = 12,
    CONNECT_FAILED = -1,
};

// What the load buffer holds when a restore succeeded: nothing (the restore came as rows only), a
// blob that reads, or bytes that do not.
enum class PendingBlob { None, Valid, Refused };

// What the progress check does in one frame.
struct Step {
    int nextType = 0;             // ConnectType afterwards
    bool endOverlay = false;      // hide the loading overlay
    bool applyBlob = false;       // read the load buffer into the managers and save every table
    bool clearSaveResult = false; // isSaveGameData back to 0
    bool clearLoadResult = false; // isLoadGameData back to 0
    int messageId = 0;            // interface text of the message to show (0: none)
    const char* fixedMessage = nullptr; // a fixed message text instead ("Connect Fail", "Load Fail")
    bool restartOnClose = false;  // the message's close restarts the game at the title
};

// One frame of the progress check for the connect type, the save and load results and, in the
// restore branch, what the load buffer holds. Results other than 0 and 1 count as failures.
Step step(int connectType, int saveResult, int loadResult, PendingBlob blob);

} // namespace CloudSave

// The cloud-save blob's writer and reader, the clamps of restored values and the progress check's steps.
#include "core/CloudSave.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace CloudSave {

namespace {

// Only uuidIsValid applies this limit. read accepts any length that fits the blob, so a longer
// UUID is turned down later, in restoredUuid.
constexpr int kMaxUuidLength = 64;
constexpr int kMaxDoStage = 248;
constexpr int kMaxLanguage = 19;
constexpr int kMaxStamina = 5;
constexpr int kMaxStar = 3;

// Appends fields back to back with no padding or tags, so the order of the calls is the format.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}
    void flag(bool value) { m_out.push_back(value ? 1 : 0); }
    void integer(int value) {
        // The shifts work on the unsigned pattern, lowest byte first whatever the machine's byte
        // order: 258 is written as 02 01 00 00 and -1 as four FF bytes.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // Writes no length or terminator; the caller has to write the byte count first.
    void text(const std::string& value) { m_out.insert(m_out.end(), value.begin(), value.end()); }

private:
    std::vector<std::uint8_t>& m_out; // the blob, grown as it is written
};

// Takes fields in the order Writer appended them. It knows no end and checks no bounds, so the
// size must be proved before the first call.
class Reader {
public:
    explicit Reader(const std::uint8_t* bytes) : m_bytes(bytes) {}
    // Only the lowest bit counts: a byte of 3 reads as true, a byte of 2 as false.
    bool flag() { return (m_bytes[m_cursor++] & 1) != 0; }
    int integer() {
        std::uint32_t bits = 0;
        // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does
        // not shift into the sign of an int.
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(m_bytes[m_cursor + i]) << (8 * i);
        m_cursor += 4;
        return static_cast<int>(bits);
    }
    std::string text(int length) {
        std::string value(reinterpret_cast<const char*>(m_bytes + m_cursor), static_cast<std::size_t>(length));
        m_cursor += length;
        return value;
    }

private:
    const std::uint8_t* m_bytes; // checked by the caller to hold the whole blob
    int m_cursor = 0;            // next byte to read
};

} // namespace

// The order here must match read field by field. A field added or moved needs the same change
// there, and a new one also has to be counted in kFixedBytes, on which read's size checks rest.
// Values are written as they are, without clamping.
std::vector<std::uint8_t> write(const CloudSaveData& data) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(kFixedBytes) + data.uuid.size());
    Writer w(out);
    w.flag(data.firGame);
    w.flag(data.reviewReward);
    w.integer(static_cast<int>(data.uuid.size()));
    w.text(data.uuid);
    w.integer(data.broccoli);
    w.integer(data.dna);
    w.integer(data.gold);
    w.integer(data.doStage);
    w.integer(data.tadpoleType);
    w.flag(data.sound);
    w.flag(data.effect);
    w.flag(data.push);
    w.flag(data.vibration);
    w.integer(data.grpPerIdx);
    w.integer(data.stamina);
    for (int field : data.staminaDate) w.integer(field);
    for (const auto& stage : data.stages) {
        for (int field : stage) w.integer(field);
    }
    for (const auto& tribute : data.tributes) {
        for (int field : tribute) w.integer(field);
    }
    w.integer(data.languageType);
    return out;
}

// Fills a local copy and assigns it at the end, so a refused blob leaves `out` untouched. Bytes
// after the last field are ignored. Values come back unclamped; the restored... functions limit
// them.
bool read(const std::uint8_t* bytes, int size, CloudSaveData& out) {
    if (bytes == nullptr || size < kFixedBytes) {
        engine::log("CloudSave: a blob of %d bytes is shorter than %d; not read", size, kFixedBytes);
        return false;
    }
    // The length is looked at ahead of the sequential pass, since every field after the UUID
    // shifts with it. With 36 bytes beyond kFixedBytes, a length of 36 passes and 37 is refused.
    Reader header(bytes + kUuidLengthAt);
    const int length = header.integer();
    // Compared in 64 bits: a length near the int range must not wrap past the check.
    if (length < 0 || static_cast<long long>(length) > static_cast<long long>(size) - kFixedBytes) {
        engine::log("CloudSave: a UUID length of %d does not fit a blob of %d bytes; not read", length, size);
        return false;
    }
    CloudSaveData data;
    Reader r(bytes);
    data.firGame = r.flag();
    data.reviewReward = r.flag();
    // Steps over the length already checked above, leaving the cursor on the UUID's first byte.
    r.integer();
    data.uuid = r.text(length);
    data.broccoli = r.integer();
    data.dna = r.integer();
    data.gold = r.integer();
    data.doStage = r.integer();
    data.tadpoleType = r.integer();
    data.sound = r.flag();
    data.effect = r.flag();
    data.push = r.flag();
    data.vibration = r.flag();
    data.grpPerIdx = r.integer();
    data.stamina = r.integer();
    for (int& field : data.staminaDate) field = r.integer();
    for (auto& stage : data.stages) {
        for (int& field : stage) field = r.integer();
    }
    for (auto& tribute : data.tributes) {
        for (int& field : tribute) field = r.integer();
    }
    data.languageType = r.integer();
    out = std::move(data);
    return true;
}

bool uuidIsValid(const std::string& uuid) {
    if (uuid.empty() || uuid.size() > static_cast<std::size_t>(kMaxUuidLength)) return false;
    // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7e). A space passes.
    return std::all_of(uuid.begin(), uuid.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// A value out of range is replaced by the current one, not moved to the nearest limit: 46 with a
// current 7 gives 7. `current` itself is not checked.
int restoredTadpoleType(int value, int current, const char* where) {
    if (value >= 1 && value <= 45) return value;
    engine::log("%s: unit type %d is outside 1-45; %d kept", where, value, current);
    return current;
}

int restoredDoStage(int value, int current, const char* where) {
    if (value >= 0 && value <= kMaxDoStage) return value;
    engine::log("%s: reached stage %d is outside 0-%d; %d kept", where, value, kMaxDoStage, current);
    return current;
}

int restoredLanguage(int value, int current, const char* where) {
    if (value >= 0 && value <= kMaxLanguage) return value;
    engine::log("%s: language type %d is outside 0-%d; %d kept", where, value, kMaxLanguage, current);
    return current;
}

std::string restoredUuid(const std::string& value, const std::string& current, const char* where) {
    if (uuidIsValid(value)) return value;
    // Logs the size only, so unprintable bytes never reach the log.
    engine::log("%s: a UUID of %zu bytes that is not 1-%d printable characters; the current one kept", where,
                value.size(), kMaxUuidLength);
    return current;
}

// Only negatives are changed; there is no upper limit. `what` just names the resource in the log
// line.
int restoredResource(int value, const char* what, const char* where) {
    if (value >= 0) return value;
    engine::log("%s: %s %d read as 0", where, what, value);
    return 0;
}

// Unlike the stage and language, stamina moves to the nearest limit: 9 gives 5, -2 gives 0.
int restoredStamina(int value, const char* where) {
    const int held = std::clamp(value, 0, kMaxStamina);
    if (held != value) engine::log("%s: stamina %d read as %d", where, value, held);
    return held;
}

int restoredStar(int value, const char* where) {
    const int held = std::clamp(value, 0, kMaxStar);
    if (held != value) engine::log("%s: %d stars read as %d", where, value, held);
    return held;
}

int restoredTime(int value, const char* where) {
    if (value >= 0) return value;
    engine::log("%s: clear time %d read as 0", where, value);
    return 0;
}

// Decides one transition without performing it: the caller has to carry out what the returned Step
// asks for. `blob` matters only while restoring with a load result of 1.
Step step(int connectType, int saveResult, int loadResult, PendingBlob blob) {
    Step s;
    // Staying in the same state is the default, so the waiting branches and unlisted types can
    // simply break.
    s.nextType = connectType;
    switch (connectType) {
    case CONNECT_SAVE_REQUESTED:
        s.nextType = CONNECT_SAVING;
        break;
    case CONNECT_SAVING:
        if (saveResult == 0) break; // still waiting
        s.endOverlay = true;
        s.messageId = saveResult == 1 ? 56 : 54;
        s.nextType = CONNECT_IDLE;
        // A result left in place would end the next save on its first check, before its own answer
        // came.
        s.clearSaveResult = true;
        break;
    case CONNECT_RESTORE_REQUESTED:
        s.nextType = CONNECT_RESTORING;
        break;
    case CONNECT_FAILED:
        s.endOverlay = true;
        s.fixedMessage = "Connect Fail";
        s.nextType = CONNECT_IDLE;
        break;
    case CONNECT_RESTORING:
        if (loadResult == 0) break; // still waiting
        s.endOverlay = true;
        s.nextType = CONNECT_IDLE;
        s.clearLoadResult = true;
        // A blob that is neither Refused nor Valid still counts as a successful restore: message
        // 59 and the restart follow, but nothing is applied.
        if (loadResult == 1 && blob != PendingBlob::Refused) {
            s.applyBlob = blob == PendingBlob::Valid;
            s.messageId = 59;
            s.restartOnClose = true;
        } else {
            s.fixedMessage = "Load Fail";
        }
        break;
    default:
        break;
    }
    return s;
}

} // namespace CloudSave

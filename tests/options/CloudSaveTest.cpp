// The cloud blob's bytes, its checked reader, the progress check's steps, the language arrows'
// order and the customer claim: pure rules, no database.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/CloudSave.h"
#include "ui/PopupOption.h"

namespace {

// Feeds known values through the CloudSave and PopupOption functions and compares the answers with
// literal expectations. The blob tests share one route: sample() fills a snapshot,
// CloudSave::write turns it into bytes, and intAt or CloudSave::read looks at the result, with
// putInt overwriting the length field for the refusal cases. The other tests are tables of inputs
// and expected answers, and each test builds its own data.
const std::string kUuid36 = "0123abcd-4567-89ef-0123-456789abcdef";

// Assembles four bytes with the lowest first, whatever the host's own byte order: 39 30 00 00 in
// hex gives 0x3039, which is 12345. The bits gather in an unsigned value because shifting a byte
// into the sign bit of an int is not portable. at() throws when an offset runs past the blob, so a
// short blob fails the test instead of reading stray memory.
int intAt(const std::vector<std::uint8_t>& blob, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(blob.at(at + i)) << (8 * i);
    return static_cast<int>(bits);
}

// The inverse of intAt. Converting to unsigned first makes negative values well defined: -1
// becomes four 0xff bytes.
void putInt(std::vector<std::uint8_t>& blob, std::size_t at, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) blob.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

// A snapshot in which every field differs from its neighbours, so a shifted field shows.
CloudSaveData sample(const std::string& uuid) {
    CloudSaveData d;
    d.firGame = false;
    d.reviewReward = true;
    d.uuid = uuid;
    d.broccoli = 1001;
    d.dna = 1002;
    d.gold = 12345;
    d.doStage = 21;
    d.tadpoleType = 7;
    d.sound = false;
    d.effect = true;
    d.push = false;
    d.vibration = true;
    d.grpPerIdx = 3;
    d.stamina = 4;
    d.staminaDate[0] = 126;
    d.staminaDate[1] = 5;
    d.staminaDate[2] = 17;
    d.staminaDate[3] = 9;
    // The values stay inside the ranges the restore checks accept, stars 0 to 3 for example, while
    // the four numbers of a stage still differ. Stage 247 becomes {347, 3, 447, 0}.
    for (int s = 0; s < CloudSave::kStageCount; ++s) d.stages[s] = {100 + s, s % 4, 200 + s, (s + 1) % 4};
    for (int c = 0; c < CloudSave::kContinentCount; ++c) d.tributes[c] = {126, c, c + 1, c + 2};
    d.languageType = 11;
    return d;
}

TEST(CloudBlob, LayoutWithA36CharacterUuid) {
    const std::vector<std::uint8_t> blob = CloudSave::write(sample(kUuid36));
    ASSERT_EQ(blob.size(), 4254u);
    // The six bytes before the UUID are two flags and its four-byte length, so everything after it
    // moves with that length. Offsets below are written from u, or as plain numbers that hold only
    // for 36 characters: u + 28 is 70, u + 48 is 90.
    const std::size_t u = 6 + 36;
    EXPECT_EQ(blob[0], 0);
    EXPECT_EQ(blob[1], 1);
    EXPECT_EQ(intAt(blob, 2), 36);
    EXPECT_EQ(std::string(blob.begin() + 6, blob.begin() + 42), kUuid36);
    // The stages start at u + 48 and take 248 * 16 = 3968 bytes, which puts the tributes at u +
    // 4016. Twelve tributes of 16 bytes end at u + 4208 = 4250, where the language fills the last
    // four bytes. The fixed part is thus 4218 bytes, and 36 more make 4254.
    const struct {
        std::size_t at;
        int value;
    } ints[] = {{u, 1001},      {u + 4, 1002},     {u + 8, 12345},    {u + 12, 21},      {u + 16, 7},
                {u + 24, 3},    {70, 4},           {u + 32, 126},     {u + 44, 9},       {90, 100},
                {94, 0},        {98, 200},         {102, 1},          {u + 48 + 16 * 247, 347},
                {u + 4016, 126}, {u + 4016 + 16 * 11 + 12, 13},       {4250, 11}};
    for (const auto& c : ints) EXPECT_EQ(intAt(blob, c.at), c.value) << "at byte " << c.at;
    // The four switches take one byte each, not four, which is why the next int stands at u + 24.
    const std::uint8_t flags[] = {blob[u + 20], blob[u + 21], blob[u + 22], blob[u + 23]};
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], 1);
}

TEST(CloudBlob, SaveLoadSaveIsByteIdentical) {
    // An empty UUID has to survive the reader too: whether a UUID is acceptable is decided
    // separately, by uuidIsValid.
    for (const std::string& uuid : {kUuid36, std::string("u"), std::string(64, 'x'), std::string()}) {
        const std::vector<std::uint8_t> first = CloudSave::write(sample(uuid));
        CloudSaveData read;
        ASSERT_TRUE(CloudSave::read(first.data(), static_cast<int>(first.size()), read)) << uuid.size();
        // Comparing the two blobs covers every field the writer stores, without needing an
        // equality operator on CloudSaveData.
        EXPECT_EQ(CloudSave::write(read), first) << "UUID of " << uuid.size() << " bytes";
    }
}

TEST(CloudBlob, RefusedBuffersLeaveTheTargetAlone) {
    const std::vector<std::uint8_t> good = CloudSave::write(sample(kUuid36));
    struct Case {
        const char* what;
        int size;       // bytes handed to the reader
        // INT_MIN marks a row that keeps the length 36, so it cannot itself be tried as a length.
        int uuidLength; // written at byte 2 (INT_MIN: as written)
    } cases[] = {
        {"one byte short", 4253, INT_MIN},
        {"negative length", 4254, -1},
        {"length near the int range", 4254, INT_MAX},
        {"length one past what is there", 4254, 37},
        {"shorter than the fixed part", 4217, 0},
        {"empty", 0, INT_MIN},
    };
    // Only the size passed to the reader shrinks; the vector keeps its 4254 bytes. A length of 37
    // needs 4218 + 37 = 4255 bytes, one more than there are, and INT_MAX added to 4218 would
    // overflow an int, so the reader has to reject it without relying on that sum.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        if (c.uuidLength != INT_MIN) putInt(bytes, 2, c.uuidLength);
        // The target holds recognisable values beforehand, so a reader that filled in some fields
        // before refusing would show up here.
        CloudSaveData target = sample("kept");
        EXPECT_FALSE(CloudSave::read(bytes.data(), c.size, target)) << c.what;
        EXPECT_EQ(target.uuid, "kept") << c.what;
        EXPECT_EQ(target.gold, 12345) << c.what;
    }
}

TEST(CloudBlob, ExtraBytesAndFlagBits) {
    std::vector<std::uint8_t> bytes = CloudSave::write(sample(kUuid36));
    bytes.resize(5000, 0xee); // a longer buffer still reads its blob
    const std::size_t u = 42;
    bytes[0] = 2;      // bit 0 clear: false
    bytes[1] = 3;      // bit 0 set: true
    bytes[u + 20] = 0xfe;
    CloudSaveData read;
    // The size given is 4400 while the blob ends at 4254. The language is still found at byte
    // 4250, so the reader works from the front and ignores the 0xee padding.
    ASSERT_TRUE(CloudSave::read(bytes.data(), 4400, read));
    EXPECT_FALSE(read.firGame);
    EXPECT_TRUE(read.reviewReward);
    EXPECT_FALSE(read.sound);
    EXPECT_EQ(read.languageType, 11);
}

// Two policies are pinned at their edges. A tadpole type, stage or language outside its range
// keeps the current value passed as second argument, so type 46 gives 3. Amounts are pulled to the
// nearest limit instead: stamina 9 becomes 5, a star count of 4 becomes 3, and negative gold or
// time becomes 0.
TEST(CloudRestoredValues, OutOfRangeKeepsOrClamps) {
    EXPECT_EQ(CloudSave::restoredTadpoleType(45, 3, "t"), 45);
    EXPECT_EQ(CloudSave::restoredTadpoleType(46, 3, "t"), 3);
    EXPECT_EQ(CloudSave::restoredTadpoleType(0, 3, "t"), 3);
    EXPECT_EQ(CloudSave::restoredDoStage(248, 5, "t"), 248);
    EXPECT_EQ(CloudSave::restoredDoStage(249, 5, "t"), 5);
    EXPECT_EQ(CloudSave::restoredDoStage(-1, 5, "t"), 5);
    EXPECT_EQ(CloudSave::restoredLanguage(19, 0, "t"), 19);
    EXPECT_EQ(CloudSave::restoredLanguage(20, 4, "t"), 4);
    EXPECT_EQ(CloudSave::restoredResource(-5, "gold", "t"), 0);
    EXPECT_EQ(CloudSave::restoredStamina(9, "t"), 5);
    EXPECT_EQ(CloudSave::restoredStamina(-1, "t"), 0);
    EXPECT_EQ(CloudSave::restoredStar(4, "t"), 3);
    EXPECT_EQ(CloudSave::restoredTime(-7, "t"), 0);
    // A UUID is accepted from 1 to 64 bytes; a control character or a byte outside ASCII refuses
    // it, and the old one is kept.
    const struct {
        std::string uuid;
        bool valid;
    } uuids[] = {{kUuid36, true}, {"a", true}, {std::string(64, 'z'), true}, {std::string(65, 'z'), false},
                 {"", false},     {"tab\there", false}, {"caf\xc3\xa9", false}};
    for (const auto& c : uuids) {
        EXPECT_EQ(CloudSave::uuidIsValid(c.uuid), c.valid) << c.uuid;
        EXPECT_EQ(CloudSave::restoredUuid(c.uuid, "old", "t"), c.valid ? c.uuid : "old");
    }
}

// Types 1 and 2 are requests that move on to 11 and 12, where the save or load result is awaited;
// 0 is idle and -1 a failed connection. At 11 a save result of 1 is success and another nonzero
// value is failure. At 12 a load result of 1 succeeds unless the blob was refused, and restarts
// even with no blob to apply. Type 5 shows that an unknown type is left alone, results included.
TEST(CloudConnectStep, TypeAndResultsGiveMessageOverlayAndNextType) {
    using CloudSave::PendingBlob;
    struct Case {
        int type, save, load;
        PendingBlob blob;
        int next;
        bool overlayEnds;
        int messageId;
        const char* fixed;
        bool apply, restart;
    } cases[] = {
        {0, 0, 0, PendingBlob::None, 0, false, 0, nullptr, false, false},
        {1, 0, 0, PendingBlob::None, 11, false, 0, nullptr, false, false},
        {11, 0, 0, PendingBlob::None, 11, false, 0, nullptr, false, false},
        {11, 1, 0, PendingBlob::None, 0, true, 56, nullptr, false, false},
        {11, 2, 0, PendingBlob::None, 0, true, 54, nullptr, false, false},
        {11, 7, 0, PendingBlob::None, 0, true, 54, nullptr, false, false},
        {2, 0, 0, PendingBlob::None, 12, false, 0, nullptr, false, false},
        {12, 0, 0, PendingBlob::None, 12, false, 0, nullptr, false, false},
        {12, 0, 1, PendingBlob::Valid, 0, true, 59, nullptr, true, true},
        {12, 0, 1, PendingBlob::None, 0, true, 59, nullptr, false, true},
        {12, 0, 1, PendingBlob::Refused, 0, true, 0, "Load Fail", false, false},
        {12, 0, 2, PendingBlob::None, 0, true, 0, "Load Fail", false, false},
        {-1, 0, 0, PendingBlob::None, 0, true, 0, "Connect Fail", false, false},
        {5, 1, 1, PendingBlob::Valid, 5, false, 0, nullptr, false, false},
    };
    for (const Case& c : cases) {
        const CloudSave::Step s = CloudSave::step(c.type, c.save, c.load, c.blob);
        const std::string where = "type " + std::to_string(c.type) + " save " + std::to_string(c.save) + " load " +
                                  std::to_string(c.load);
        EXPECT_EQ(s.nextType, c.next) << where;
        EXPECT_EQ(s.endOverlay, c.overlayEnds) << where;
        EXPECT_EQ(s.messageId, c.messageId) << where;
        // EXPECT_STREQ tells a null pointer from an empty string, so both are mapped to "" and
        // either one counts as no fixed message.
        EXPECT_STREQ(s.fixedMessage ? s.fixedMessage : "", c.fixed ? c.fixed : "") << where;
        EXPECT_EQ(s.applyBlob, c.apply) << where;
        EXPECT_EQ(s.restartOnClose, c.restart) << where;
        // A result is consumed only by the waiting type it belongs to. Otherwise a stale one would
        // answer the next request.
        EXPECT_EQ(s.clearSaveResult, c.type == 11 && c.save != 0) << where;
        EXPECT_EQ(s.clearLoadResult, c.type == 12 && c.load != 0) << where;
    }
}

TEST(OptionArrows, LanguageOrderWrapsAndUnlistedTypesReadAsEnglish) {
    // The steps walk a ring of listed types, not the numbers themselves: from 10 it goes on to 0,
    // 11, 2 and 3, and 9 leads back to 10. Types 1, 8, 12 and 14 are not in it and start from the
    // place of 0.
    const struct {
        int from, step, to;
    } cases[] = {
        {8, 1, 11},  {8, -1, 10}, // Dutch is not listed: English's neighbours
        {1, 1, 11},  {12, -1, 10}, {14, 1, 11},
        {10, -1, 9}, {9, 1, 10},  // Korean and Russian wrap into each other
        {0, 1, 11},  {11, 1, 2},  {2, 1, 3},   {3, -1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopupOption::nextLanguage(c.from, c.step), c.to) << c.from << " by " << c.step;
    }
}

// The first 24 characters of the 36 take in four groups and their hyphens, which leaves the last
// twelve. A shorter UUID must give an empty claim, where a bare substr(24) would throw.
TEST(OptionCustomer, ClaimIsTheUuidPastItsTwentyFourthCharacter) {
    EXPECT_EQ(PopupOption::customerClaim(kUuid36), "456789abcdef");
    EXPECT_EQ(PopupOption::customerClaim(std::string(24, 'a')), "");
    EXPECT_EQ(PopupOption::customerClaim("short"), "");
    EXPECT_EQ(PopupOption::customerClaim(std::string(24, 'a') + "b"), "b");
}

} // namespace

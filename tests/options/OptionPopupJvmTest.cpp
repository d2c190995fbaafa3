// The option pop-up on the world map and the cloud exports on the real JVM with the stand-in: the
// switches, the language arrows and "lang.dat", the exports handed to the game thread in arrival
// order, a whole restore through the stand-in ending in the restart at the title, and the save.
#include <dirent.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ShellFixture.h"
#include "app/TitleScene.h"
#include "campaign/ContinentScene.h"
#include "campaign/WorldMapScene.h"
#include "core/CloudSave.h"
#include "core/DefaultData.h"
#include "core/ExploMgr.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Menu.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/PopupOption.h"
#include "ui/PopupCustomer.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"

using shelltest::ShellTest;

namespace {

// Drives the option pop-up by taps, direct callbacks and calls made in Java, then reads the
// managers, files, database and recorded Java calls to see what came of it. A cloud answer takes
// two hops: an export called on a Java thread leaves its work queued, and frames() lets the game
// thread apply it and the pop-up act on it. Tests therefore call awaitIdle() before running the
// frames that should see an answer. The managers are singletons that outlive a test, so the
// fixture resets their cloud state in SetUp and the language in TearDown.
const std::string kCloud = "com.qv.Fernhollow.Quillmarch";
const std::string kUuid36 = "0123abcd-4567-89ef-0123-456789abcdef";

// Arguments to the exports travel as strings, so a blob is passed as two lowercase digits per
// byte, high half first: 0x1f becomes "1f", and 4254 bytes become 8508 characters.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A file that cannot be opened gives an empty vector, so callers can test for "not written" with
// empty().
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Open descriptors of this process on a file (the game's connection holds one on the database).
int openDescriptors(const std::string& path) {
    // Each entry of /proc/self/fd is a link to what the descriptor has open, so the links equal to
    // the path are counted. The path must be spelled as the kernel reports it, absolute and
    // resolved, or nothing matches. A result of -1 means the directory could not be read.
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    char target[PATH_MAX];
    while (dirent* entry = readdir(dir)) {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink does not terminate what it writes. One byte of the buffer is held back for the
        // terminator set below.
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        n += path == target;
    }
    closedir(dir);
    return n;
}

// The fixture adds a recording audio backend, clean cloud state and a world map to tap on. Tests
// reach the pop-up through openOption(), as a player would, and reach the cloud exports through
// java().
class OptionPopupJvmTest : public ShellTest {
protected:
    static void SetUpTestSuite() {
        ShellTest::SetUpTestSuite();
        // The cloud class's exports must all be there: a missing one would silently drop a restore.
        for (const std::string& missing : qmtest::Jvm::get().bindGameExports()) {
            // The missing exports are named with slashes in the class and a dot before the method,
            // unlike the dotted kCloud used for calls. rfind with position 0 is a prefix test, so
            // missing exports of other classes do not fail the suite.
            EXPECT_EQ(missing.rfind("com/qv/Fernhollow/Quillmarch.", 0), std::string::npos) << missing;
        }
    }
    void SetUp() override {
        ShellTest::SetUp();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        m_savedLanguage = LanguageMgr::getInstance()->getLanguageType();
        qmtest::Jvm::get().set("cloudDelayMs", "0");
        UserInfoMgr::getInstance()->initUserInfoMgr();
        // A connect type, result or blob left over from an earlier test would be picked up by the
        // next pop-up's check and open a message nobody asked for.
        UserInfoMgr::getInstance()->setConnectType(0);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setisLoadGameData(0);
        game->setisSaveGameData(0);
        game->forgetLoadData();
        game->setNewContinent(false);
    }
    void TearDown() override {
        UserInfoMgr::getInstance()->setConnectType(0);
        LanguageMgr::getInstance()->setLanguageType(m_savedLanguage);
        ShellTest::TearDown();
        // Replacing the backend ends the recorder's life, so the audio pointer must not be used
        // after this.
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }

    // The stage is set before the scene is created, so the map is built for that progress. A
    // failed ASSERT_NE returns from this helper only, not from the test that called it, and leaves
    // scene null.
    void showWorldMap(int doStage) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setDoStage(doStage);
        game->updateGameData();
        engine::Scene* shown = WorldMapScene::scene();
        scene = dynamic_cast<WorldMapScene*>(shown->getChildren().front());
        ASSERT_NE(scene, nullptr);
        director()->runWithScene(shown);
        frames(150);
    }
    // Taps the button at its own position, so touch handling is covered as well. The tap needs a
    // frame to take effect before the pop-up is asked for.
    PopupOption* openOption() {
        const engine::Point at = scene->getOptionBtn()->getPosition();
        tap(at.x, at.y);
        frames(1);
        return scene->getOptionPopup();
    }
    // Waits for Java to go idle after each call, so consecutive calls reach the game's queue in
    // the order written. It does not run a frame: until the caller does, the managers keep their
    // old values. A failed assertion ends this helper alone.
    static void java(const std::string& method, std::vector<std::string> args) {
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater(kCloud, method, std::chrono::milliseconds(0), args)) << method;
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    }
    std::string dbPath() { return data.path(SQLite3Manager::kDatabaseFile); }

    engine::RecordingAudioBackend* audio = nullptr; // owned by the audio engine
    WorldMapScene* scene = nullptr;
    int m_savedLanguage = 0;
};

TEST_F(OptionPopupJvmTest, SwitchesArrowsAndTheLanguageFileAtClose) {
    showWorldMap(5);
    PopupOption* option = openOption();
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(option->isOpen());
    EXPECT_TRUE(option->isVisible());
    EXPECT_TRUE(called("JniStartAdView()"));

    // Vibration: on again vibrates for 500 ms, off does not.
    UserInfoMgr::getInstance()->setVibOp(true);
    audio->clear();
    // Vibration starts on, so the first press turns it off in silence and the second turns it on
    // again. That gives exactly one vibrate call for the two presses.
    option->vibrateCallback(nullptr);
    option->vibrateCallback(nullptr);
    int vibrations = 0;
    for (const std::string& call : audio->calls()) vibrations += call.rfind("vibrate", 0) == 0;
    EXPECT_EQ(vibrations, 1);
    for (const std::string& call : audio->calls()) {
        if (call.rfind("vibrate", 0) == 0) {
            EXPECT_EQ(call, "vibrate 0.50");
        }
    }

    // Dutch reads English: right gives Japanese, left from there English, left again Korean.
    LanguageMgr* lang = LanguageMgr::getInstance();
    lang->setLanguageType(8);
    lang->setChangeLang(false);
    // An arrow press replaces the OK menu, so a pointer fetched earlier must not be used
    // afterwards; fetch it again through getOkMenu().
    engine::Menu* okBefore = option->getOkMenu();
    option->rightCallback(nullptr);
    EXPECT_EQ(lang->getLanguageType(), 11);
    EXPECT_TRUE(lang->getChangeLang());
    EXPECT_NE(option->getOkMenu(), okBefore);
    EXPECT_EQ(option->getLanguageLabel()->getString(), lang->getSystemString(QM_SYSTEM_STRING_STATE_OPTION_LANGUAGE, 0, 0, 0));
    lang->setLanguageType(8);
    option->leftCallback(nullptr);
    EXPECT_EQ(lang->getLanguageType(), 10);
    EXPECT_EQ(option->getMusicLabel()->getString(), lang->getSystemString(QM_SYSTEM_STRING_STATE_OPTION_MUSIC, 0, 0, 0));

    // The choice is stored at the close, not at the press.
    std::remove(data.path(SQLite3Manager::kLangFile).c_str());
    option->rightCallback(nullptr); // Korean -> English
    EXPECT_TRUE(readFile(data.path(SQLite3Manager::kLangFile)).empty());
    tap(20.0f, 20.0f); // outside the panel
    frames(1);
    EXPECT_FALSE(option->isOpen());
    // The stored form is a four-byte number, and English is type 0, hence four zero bytes.
    EXPECT_EQ(readFile(data.path(SQLite3Manager::kLangFile)), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(called("JniEndAdView()"));

    // Music off survives a reopen and is saved.
    option = openOption();
    ASSERT_TRUE(option->isOpen());
    // bgmCallback toggles, so the music is forced on first to make one press mean off.
    SoundManager::getInstance()->setSoundOnOff(true);
    option->bgmCallback(nullptr);
    option->closePopupOption();
    option = openOption();
    EXPECT_FALSE(SoundManager::getInstance()->getSound());
    option->closePopupOption();
}

TEST_F(OptionPopupJvmTest, ExportsRunOnTheGameThreadInArrivalOrder) {
    showWorldMap(5);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    CloudSaveData snapshot = game->captureCloudData();
    snapshot.uuid = kUuid36;
    // The blob's gold differs from the 12345 sent separately below. If the waiting blob were
    // applied too early, the gold would read 999.
    snapshot.gold = 999;
    const std::string blob = hex(CloudSave::write(snapshot));

    java("SetUserID", {"user-7", "2"});
    java("RecvUserData", {"0", "1", kUuid36});
    java("RecvGameData", {"10", "20", "12345", "21", "4"});
    java("RecvOptionData", {"0", "1", "1", "0", "3"});
    java("RecvExploData", {"4", "126", "1", "2", "3"});
    java("RecvStageData", {"7", "10", "1", "10", "1"});
    java("RecvStageData", {"7", "20", "2", "20", "2"}); // the later row wins
    java("RecvTributeData", {"3", "126", "4", "5", "6"});
    java("SuccessLoadGameData", {"1", blob});
    // Nothing has touched the managers on Java's threads.
    EXPECT_NE(UserInfoMgr::getInstance()->getUserId(), "user-7");
    EXPECT_NE(game->getGold(), 12345);
    // These checks must come before the next frame. They show that the exports only queued their
    // work, although every Java call has already returned.
    EXPECT_EQ(game->loadDataSize, 0);

    // The next frame applies them in order, then the option pop-up's check (not built yet) waits.
    frames(1);
    // The expected values name the argument positions: gold is the third of RecvGameData and the
    // stage the fourth, and the hour is the last of RecvTributeData. Stage row 7 arrived twice,
    // with times 10 and 20, so reading 20 proves the order was kept.
    EXPECT_EQ(UserInfoMgr::getInstance()->getUserId(), "user-7");
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 2);
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), kUuid36);
    EXPECT_EQ(game->getGold(), 12345);
    EXPECT_EQ(game->getDoStage(), 21);
    EXPECT_FALSE(SoundManager::getInstance()->getSound());
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 4);
    EXPECT_EQ(WorldMapMgr::getInstance()->stageInfo[7].nTime, 20);
    EXPECT_EQ(WorldMapMgr::getInstance()->continentTribute[3].nHour, 6);
    // The blob is parsed and its result recorded, but no pop-up has been built to take them, so
    // both stay in place and the gold remains 12345.
    EXPECT_EQ(game->loadDataSize, 4254);
    EXPECT_EQ(game->getisLoadGameData(), 1);

    // "Fail" is no user id, but its connect type counts; null arguments are empty.
    java("SetUserID", {"Fail", "-1"});
    frames(1);
    EXPECT_EQ(UserInfoMgr::getInstance()->getUserId(), "user-7");
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), -1);
    // No check consumed the result and the blob in this test, so they are dropped by hand.
    game->setisLoadGameData(0);
    game->forgetLoadData();
}

TEST_F(OptionPopupJvmTest, ARestoreThroughTheStandInRestartsAtTheTitleOnTheRestoredTables) {
    showWorldMap(5);
    PopupOption* option = openOption();
    ASSERT_NE(option, nullptr);
    // The pop-up has to be built once for its check to run, but it need not be open: the restore
    // below goes through with the panel closed.
    option->closePopupOption();

    // The cloud file, written with the game's own writer: stage 21 and 12,345 gold.
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int goldBefore = game->getGold();
    CloudSaveData progress = game->captureCloudData();
    progress.uuid = kUuid36;
    progress.doStage = 21;
    progress.gold = 12345;
    progress.firGame = true;
    // Indexes 0 to 20 are the 21 stages reached, which is why stageInfo[20] is the last one looked
    // at after the restart.
    for (int s = 0; s < 21; ++s) progress.stages[s] = {40, 3, 40, 3};
    progress.languageType = 0;
    const std::vector<std::uint8_t> blob = CloudSave::write(progress);
    { std::ofstream(data.path("cloud_save.bin"), std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size())); }

    // Sizes are noted before the restart, because the title loads the tables again. Loading that
    // appended without clearing would double them, and the same goes for the children of the
    // loading overlay.
    const std::size_t tribute = DefaultData::getInstance()->vecTributeInfo.size();
    const std::size_t tadpole = DefaultData::getInstance()->vecTadpoleStat.size();
    const std::size_t tutorialPoints = WorldMapMgr::getInstance()->continentPt[0].size();
    const int overlayChildren = static_cast<int>(NetworkLoading::getInstance()->getChildrenCount());

    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "startCloudRestore",
                                               std::chrono::milliseconds(0), {"user-9"}));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    // One check moves connect type 2 on to 12 and a later one reads the load result, so a single
    // frame is not enough.
    frames(3);
    EXPECT_TRUE(called("startCloudRestore(user-9)"));
    PopupSystem* message = option->getMessagePopup();
    ASSERT_TRUE(message->getActivation());
    EXPECT_EQ(message->getLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_CLOUD_LOAD_COMPLETED, 0, 0, 0));
    // The pop-up node is shown only to carry the message; its panel stays closed.
    EXPECT_TRUE(option->isVisible());
    EXPECT_FALSE(option->isOpen());
    EXPECT_FALSE(NetworkLoading::getInstance()->getStarted());
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 0);
    EXPECT_EQ(game->loadDataSize, 0); // parsed, then forgotten
    // Guards the next line: had the gold been 12345 already, finding it there would prove nothing
    // about the restore.
    EXPECT_NE(goldBefore, 12345);
    EXPECT_EQ(game->getGold(), 12345);

    // The back key closes the message as OK does: the title, then the chain on the restored tables.
    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(2);
    engine::Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<TitleScene*>(running->getChildren().front()), nullptr);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_EQ(game->getDoStage(), 21);
    EXPECT_EQ(game->getGold(), 12345);
    EXPECT_EQ(WorldMapMgr::getInstance()->stageInfo[20].nStar, 3);
    // One descriptor means the restart closed the old database connection before opening the new
    // one; a leaked connection would make it two. The count has to come before this test opens its
    // own connection below.
    EXPECT_EQ(openDescriptors(dbPath()), 1);
    EXPECT_EQ(DefaultData::getInstance()->vecTributeInfo.size(), tribute);
    EXPECT_EQ(DefaultData::getInstance()->vecTadpoleStat.size(), tadpole);
    EXPECT_EQ(WorldMapMgr::getInstance()->continentPt[0].size(), tutorialPoints);
    EXPECT_EQ(static_cast<int>(NetworkLoading::getInstance()->getChildrenCount()), overlayChildren);
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), kUuid36);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &raw), SQLITE_OK);
    // Gives the first column of the first row, or -1 when the statement does not prepare or has no
    // row. With a null statement sqlite3_step returns an error and sqlite3_finalize does nothing,
    // so a bad query fails its EXPECT without crashing.
    auto count = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM User;"), 1);
    // Read from the file through a separate connection, so these rows were really stored. The
    // fixed counts, 248 stages and 12 tributes, also show that the restore replaced rows and did
    // not add a second set.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stage;"), 248);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tribute;"), 12);
    EXPECT_EQ(count("SELECT Gold FROM GameData;"), 12345);
    EXPECT_EQ(count("SELECT FirGame FROM User;"), 1);
    sqlite3_close(raw);
}

TEST_F(OptionPopupJvmTest, ARefusedBlobIsLoadFailWithoutARestart) {
    showWorldMap(5);
    PopupOption* option = openOption();
    option->closePopupOption();
    std::vector<std::uint8_t> broken = CloudSave::write(GameInfoMgr::getInstance()->captureCloudData());
    // 4000 bytes are fewer than the 4218 a blob needs even with an empty UUID, so the reader
    // refuses it whatever UUID was captured.
    broken.resize(4000);
    java("SetUserID", {"user-9", "2"});
    java("SuccessLoadGameData", {"1", hex(broken)});
    frames(3);
    ASSERT_TRUE(option->getMessagePopup()->getActivation());
    EXPECT_EQ(option->getMessagePopup()->getLabel()->getString(), "Load Fail");
    // A refused blob leaves nothing behind for a later check to find.
    EXPECT_EQ(GameInfoMgr::getInstance()->loadDataSize, 0);
    option->getMessagePopup()->closePopupSystem();
    frames(2);
    EXPECT_NE(dynamic_cast<WorldMapScene*>(director()->getRunningScene()->getChildren().front()), nullptr);
    // Closing this message leaves the world map running and hides the pop-up node again, since it
    // was shown only for the message.
    EXPECT_FALSE(option->isVisible());
}

TEST_F(OptionPopupJvmTest, ASaveSendsTheBlobAndReportsTheResult) {
    showWorldMap(5);
    PopupOption* option = openOption();
    UserInfoMgr::getInstance()->setUUID(kUuid36);
    option->gogoSave(nullptr);
    // The fixed 4218 bytes plus 36 for the UUID.
    EXPECT_EQ(option->getBufIndex(), 4254);
    // The request is recorded at once, while the answer needs Java to finish and then some frames.
    // Connect type 1 has to be read here, because the check moves it on.
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 1);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    EXPECT_TRUE(called("JNIGoogleSave(4254 bytes)"));
    EXPECT_EQ(readFile(data.path("cloud_save.bin")), option->getSaveBuffer());
    frames(3);
    ASSERT_TRUE(option->getMessagePopup()->getActivation());
    EXPECT_EQ(option->getMessagePopup()->getLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_CLOUD_SAVE_COMPLETED, 0, 0, 0));
    option->getMessagePopup()->closePopupSystem();

    // A UUID that makes the blob longer than 4400 bytes is not sent.
    qmtest::Jvm::get().clearCalls();
    // 4218 + 200 = 4418, which is over the limit of 4400. The failure message appears inside
    // gogoSave itself, so no frame is run before it is checked, and the connect type stays 0
    // because nothing was asked.
    UserInfoMgr::getInstance()->setUUID(std::string(200, 'u'));
    option->gogoSave(nullptr);
    EXPECT_EQ(option->getBufIndex(), 4418);
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 0);
    EXPECT_FALSE(called("JNIGoogleSave(4418 bytes)"));
    EXPECT_EQ(option->getMessagePopup()->getLabel()->getString(),
              LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_CLOUD_SAVE_FAILED, 0, 0, 0));
    option->getMessagePopup()->closePopupSystem();
    option->closePopupOption();
}

} // namespace

namespace {

TEST_F(OptionPopupJvmTest, CustomerClaimSendsTheUuidTailAndCreditsOnlyAPositiveAnswer) {
    showWorldMap(5);
    PopupOption* option = openOption();
    ASSERT_NE(option, nullptr);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    LanguageMgr* lang = LanguageMgr::getInstance();
    const struct {
        std::string uuid;
        const char* answer;
        const char* sent;
        int credited;
    } cases[] = {
        {kUuid36, "250", "JniCustomer(456789abcdef)", 250},
        {"0123456789abcdef01234567", "250", "JniCustomer()", 250}, // 24 characters: nothing after them
        {kUuid36, "0", "JniCustomer(456789abcdef)", 0},
        {kUuid36, "-5", "JniCustomer(456789abcdef)", 0},
    };
    for (const auto& c : cases) {
        // The rows share a fixture and three of them send the same claim, so without clearing, an
        // earlier row's call could satisfy a later one.
        qmtest::Jvm::get().clearCalls();
        qmtest::Jvm::get().set("customerGold", c.answer);
        UserInfoMgr::getInstance()->setUUID(c.uuid);
        game->setGold(100);
        option->openPopupCustomer();
        // OK is disabled while a window lies over the pop-up, and must come back once the last one
        // closes.
        EXPECT_FALSE(option->getOkMenu()->isEnabled());
        option->getCustomerPopup()->NoCallback(nullptr); // its right button: closed, the claim sent
        EXPECT_TRUE(called(c.sent)) << c.answer;
        // No frame or wait stands between the press and this check, so the answer is credited
        // within the callback itself. Starting from 100, an answer of 250 gives 350, and -5 leaves
        // 100.
        EXPECT_EQ(game->getGold(), 100 + c.credited) << c.answer;
        const std::string expected =
            c.credited > 0 ? lang->getSystemString(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_DONE, c.credited, 0, 0)
                           : lang->getSystemString(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_NONE, 0, 0, 0);
        ASSERT_TRUE(option->getMessagePopup()->getActivation());
        EXPECT_EQ(option->getMessagePopup()->getLabel()->getString(), expected) << c.answer;
        // The back key closes the message first; its close gives OK back.
        ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        frames(1);
        EXPECT_FALSE(option->getMessagePopup()->getActivation());
        EXPECT_TRUE(option->getOkMenu()->isEnabled());
        EXPECT_TRUE(option->isOpen()); // the key went to the message, not to the pop-up
    }
    // The customer pop-up itself also closes on the back key before the pop-up does.
    option->openPopupCustomer();
    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(1);
    EXPECT_TRUE(option->isOpen());
    EXPECT_TRUE(option->getOkMenu()->isEnabled());
    option->closePopupOption();
}

} // namespace

namespace {

TEST_F(OptionPopupJvmTest, AnOpenQuestionHoldsTheSwitchesAndTakesTheBackKeyFirst) {
    showWorldMap(5);
    PopupOption* option = openOption();
    ASSERT_NE(option, nullptr);
    SoundManager* sound = SoundManager::getInstance();
    // The switches and the language start from known values, so a callback that slipped past the
    // open question would change one of them.
    sound->setSoundOnOff(true);
    sound->setEffectOnOff(true);
    UserInfoMgr::getInstance()->setVibOp(true);
    LanguageMgr::getInstance()->setLanguageType(0);
    option->loadCallback(nullptr); // the restore question (nothing in the game opens it)
    ASSERT_TRUE(option->getQuestionPopup()->getActivation());
    // The callbacks are called directly, which bypasses menus and touch. The guard being tested
    // therefore has to sit in the callbacks themselves.
    option->bgmCallback(nullptr);
    option->effectCallback(nullptr);
    option->vibrateCallback(nullptr);
    option->rightCallback(nullptr);
    EXPECT_TRUE(sound->getSound());
    EXPECT_TRUE(sound->getEffect());
    EXPECT_TRUE(UserInfoMgr::getInstance()->getVibOp());
    EXPECT_EQ(LanguageMgr::getInstance()->getLanguageType(), 0);

    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(1);
    EXPECT_FALSE(option->getQuestionPopup()->getActivation());
    EXPECT_TRUE(option->isOpen());
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 0); // answered No: nothing asked

    // With no activity to ask, neither request changes the connect type.
    BuildManager* build = BuildManager::getInstance();
    const std::string classPath = build->m_strClassPath;
    // Naming a class that does not exist makes the lookup of the activity fail. The real path is
    // put back before any check, since the later calls in this test and in others depend on it.
    build->m_strClassPath = "qv/NoSuch/Activity";
    option->gogoLoad(nullptr);
    option->gogoSave(nullptr);
    build->m_strClassPath = classPath;
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 0);
    EXPECT_FALSE(called("JNIGoogleLoad()"));
    // The activity there: the restore request is made and recorded as connect type 2.
    option->gogoLoad(nullptr);
    EXPECT_TRUE(called("JNIGoogleLoad()"));
    EXPECT_EQ(UserInfoMgr::getInstance()->getConnectType(), 2);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    // A load result of 2 ends in "Load Fail", and closing that message does not restart the game.
    frames(3); // no kept file: the stand-in answers 2
    ASSERT_TRUE(option->getMessagePopup()->getActivation());
    EXPECT_EQ(option->getMessagePopup()->getLabel()->getString(), "Load Fail");
    option->getMessagePopup()->closePopupSystem();
    option->closePopupOption();
}

} // namespace

namespace {

TEST_F(OptionPopupJvmTest, TheContinentScreenOpensThePopUpAndRunsTheRestoreToo) {
    // The world and the stage are set before ContinentScene::scene() builds the screen. Stage 2
    // also differs from the 9 restored later, so the change is visible.
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setDoStage(2);
    game->setSceneState(SCENE_STATE_CONTINENT);
    engine::Scene* shown = ContinentScene::scene();
    auto* continent = dynamic_cast<ContinentScene*>(shown->getChildren().front());
    ASSERT_NE(continent, nullptr);
    director()->runWithScene(shown);
    frames(150);
    const engine::Point at = continent->getOptionBtn()->getPosition();
    tap(at.x, at.y);
    frames(1);
    PopupOption* option = continent->getOption();
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->isOpen());
    // The back key closes it as the screen's own handler does.
    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "BackBtn", std::chrono::milliseconds(0)));
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(1);
    EXPECT_FALSE(option->isOpen());

    CloudSaveData progress = game->captureCloudData();
    progress.uuid = kUuid36;
    progress.doStage = 9;
    // Connect type 2 must come before the blob: the pop-up's check acts on a load result only
    // while a restore is under way, and with type 0 it would leave it waiting.
    java("SetUserID", {"user-3", "2"});
    java("SuccessLoadGameData", {"1", hex(CloudSave::write(progress))});
    frames(3);
    ASSERT_TRUE(option->getMessagePopup()->getActivation());
    EXPECT_EQ(game->getDoStage(), 9);
    option->getMessagePopup()->closePopupSystem();
    frames(2);
    // The restart leads to the title from this screen too, so it does not depend on the world map
    // being the running scene.
    EXPECT_NE(dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front()), nullptr);
}

} // namespace

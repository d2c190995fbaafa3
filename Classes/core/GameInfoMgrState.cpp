// The game state's start-up step, cash table, scene switch, stage reward, resource changes and the
// rows of a cloud restore.
#include "core/GameInfoMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "java/AdsManager.h"
#include "ui/BtnMgr.h"
#include "core/DefaultData.h"
#include "core/ExploMgr.h"
#include "core/LanguageMgr.h"
#include "java/IapManager.h"
#include "java/JniBridge.h"
#include "ui/NetworkLoading.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "app/SceneFactory.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {

// The one store number that makes initCashInfo take the second price column. Any other number,
// including the -1 of a failed lookup, gets the first. kCashInfoRows is also 21, but that is a row
// count and has nothing to do with this value.
constexpr int kSecondPriceStore = 21;

// One store product. initCashInfo copies it to the cashInfo entry of the same index, so a row's
// position in the table below is its product index.
struct CashRow {
    int amount;        // quantity credited
    int bonus;         // bonus percent
    float price;       // first price column
    float secondPrice; // price with store 21 (rows 0-9 only)
};

// Order matters: moving a row gives its amount and price to another product index. From row 10 on
// both price columns hold the same figure, so the choice of column only matters for rows 0 to 9.
constexpr CashRow kCashRows[GameInfoMgr::kCashInfoRows] = {
    {50, 0, 4.99f, 5500.0f},       {130, 30, 9.99f, 9500.0f},     {750, 50, 49.99f, 49000.0f},
    {1800, 100, 99.99f, 90000.0f}, {10, 0, 0.99f, 1000.0f},       {150, 0, 4.99f, 5000.0f},
    {390, 30, 9.99f, 9000.0f},     {2250, 50, 49.99f, 45000.0f},  {5400, 100, 99.99f, 90000.0f},
    {30, 0, 0.99f, 1500.0f},       {25000, 0, 4.99f, 4.99f},      {65000, 30, 9.99f, 9.99f},
    {375000, 50, 49.99f, 49.99f},  {900000, 100, 99.99f, 99.99f}, {675, 0, 99.99f, 99.99f},
    {3375, 0, 99.99f, 99.99f},     {675000, 0, 99.99f, 99.99f},   {10, 0, 0.99f, 0.99f},
    {50, 0, 4.99f, 4.99f},         {10, 0, 0.99f, 0.99f},         {50, 0, 4.99f, 4.99f},
};

// value + delta, floored at 0 and never past the int range.
int changed(int value, int delta) {
    // Added in 64 bits because the int sum could overflow: 2000000000 + 500000000 ends at
    // 2147483647. In the other direction 100 - 250 ends at 0, so spending more than is held is not
    // refused; a caller that must refuse it has to compare first.
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT_MAX));
}

} // namespace

void GameInfoMgr::initGameInfoMgr() {
    int storeNum = -1;
    // Set back to -1 on failure, so nothing the call may have left in the variable is taken for a
    // store number.
    if (!JniBridge::callInt("requestGetStoreNum", "()I", storeNum)) storeNum = -1;
    m_nStoreNum = storeNum;
    std::string version;
    if (!JniBridge::callString("requestGetVersion", "()Ljava/lang/String;", version)) version.clear();
    m_strVersion = version;
    // Must come after m_nStoreNum is set, since the price column is chosen from it.
    initCashInfo();
}

void GameInfoMgr::initCashInfo() {
    const bool second = m_nStoreNum == kSecondPriceStore;
    for (int row = 0; row < kCashInfoRows; ++row) {
        cashInfo[row].nAmount = kCashRows[row].amount;
        cashInfo[row].nBonus = kCashRows[row].bonus;
        // The condition groups as (second && row <= 9). Row 0 costs 5500 with store 21 and 4.99
        // with any other store number.
        cashInfo[row].fPrice = second && row <= 9 ? kCashRows[row].secondPrice : kCashRows[row].price;
    }
}

// The target is worked out before leaveRunningScene, which overwrites m_ePreSceneState. Going back
// from the continent to the world map therefore makes the continent the previous scene, and a
// second SCENE_STATE_PRE returns there.
void GameInfoMgr::SceneChange(SCENE_STATE state) {
    // 1. The target; a state with no scene changes nothing.
    const int target = state == SCENE_STATE_PRE ? m_ePreSceneState : state;
    // Also catches SCENE_STATE_PRE while no previous scene is known: the target is then still 6,
    // and the call ends before the running scene is frozen or anything is cleared.
    if (target < SCENE_STATE_WORLDMAP || target > SCENE_STATE_INGAME) return;

    // Has to run while m_eSceneState still names the outgoing scene, because that value becomes
    // the previous state.
    leaveRunningScene();

    // 8. The new scene, built after the state is set so its init sees it.
    const SCENE_STATE next = static_cast<SCENE_STATE>(target);
    if (next == SCENE_STATE_WORLDMAP) engine::log("SceneChange 229 SCENE_STATE_WORLDMAP");
    if (next == SCENE_STATE_CONTINENT) engine::log("SceneChange 236 SCENE_STATE_CONTINENT");
    m_eSceneState = next;
    engine::Scene* scene = SceneFactory::createScene(next);
    // Counted after createScene, so code that runs while the battle scene is built still sees the
    // count without this battle.
    if (next == SCENE_STATE_INGAME) ++m_nAdViewCount;

    fadeToScene(scene);
}

// The caller passes a function rather than a finished scene so that building happens after the
// clean-up. Buttons, touch handlers or callbacks registered during an earlier build would be wiped
// by leaveRunningScene. A null function returns before the running scene is touched.
void GameInfoMgr::changeToBuiltScene(SCENE_STATE state, engine::Scene* (*build)()) {
    if (!build) return;
    leaveRunningScene();
    // When the state is out of range, m_eSceneState stays as it was and, unless it is the shop,
    // equals the previous state just stored. A later SceneChange(SCENE_STATE_PRE) then builds the
    // scene that was left here.
    if (state >= SCENE_STATE_WORLDMAP && state <= SCENE_STATE_INGAME) m_eSceneState = state;
    fadeToScene(build());
}

// Everything cleared here is process-wide, not owned by the scene, so this must finish before the
// next scene is built. restartAtTitle carries out the same clean-up with its own copy of the
// calls; a step added here has to be added there as well.
void GameInfoMgr::leaveRunningScene() {
    engine::Director* director = engine::Director::getInstance();
    // The outgoing scene stops at once: no update, action or touch of it may act on the state the
    // new scene shares during the fade.
    if (engine::Scene* running = director->getRunningScene()) running->pauseSchedulerAndActionsRecursive();

    BtnMgr::getInstance()->vecBtnEnable(false);                // 2.
    engine::AudioEngine::getInstance().stopAllEffects();       // 3.
    director->getTouchDispatcher()->removeAllDelegates();      // 4.
    IapManager::getInstance()->clearPurchaseCallback();        // 5.
    AdsManager::getInstance()->clearAdsCallback();
    BtnMgr::getInstance()->clearVec();                         // 6.

    // 7. Where the player comes from; the shop itself is never remembered.
    if (m_eSceneState == SCENE_STATE_SHOP) {
        // The scene from which the shop was entered is replaced by a map screen: the world map
        // when no continent state is set, else the continent. Because SceneChange resolves its
        // target first, going back from the shop itself still reaches the scene it was entered
        // from.
        m_ePreSceneState = WorldMapMgr::getInstance()->getCurWorldState() == WORLD_STATE_NONE ? SCENE_STATE_WORLDMAP
                                                                                              : SCENE_STATE_CONTINENT;
    } else {
        // On the very first switch this stores SCENE_STATE_PRE, so there is nothing to go back to
        // until a second switch has happened.
        m_ePreSceneState = m_eSceneState;
    }
}

void GameInfoMgr::fadeToScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    // 9. The fade.
    engine::log("SceneChange 271");
    // If no transition can be made, the scene is put in directly without a fade. With a null scene
    // there is no replacement, yet the caches are still purged below.
    engine::Scene* transition = scene ? engine::TransitionFade::create(1.0f, scene) : nullptr;
    engine::log("SceneChange 274");
    if (transition || scene) director->replaceScene(transition ? transition : scene);
    engine::log("SceneChange 276");

    // 10.
    ResourceManager::getInstance()->safeMemory();
    engine::log("SceneChange 278");
}

// Pays the reward and saves it, but does not record the battle's time or stars. On each early
// return m_nGetGold keeps its earlier value, so it does not tell whether this call paid anything.
void GameInfoMgr::endStage(int stars, bool force) {
    // m_nCurStage is -1 until a stage is loaded, and it indexes stageInfo below, so it is checked
    // first.
    if (m_nCurStage < 0 || m_nCurStage >= WORLD_STAGE_COUNT) {
        engine::log("endStage: no current stage (%d)", m_nCurStage);
        return;
    }
    // The range also protects the index into the consume row: 5 stars would give 9 - 10 = -1.
    if (stars < 0 || stars > 3) {
        engine::log("endStage: %d stars read as 0", stars);
        stars = 0;
    }
    const STAGE_INFO& info = WorldMapMgr::getInstance()->stageInfo[static_cast<size_t>(m_nCurStage)];
    // A time other than 0 marks the stage as cleared before. The new time must therefore be stored
    // after this call; stored earlier, it would make a first clear look like a repeat and skip the
    // reward unless force is set.
    if (info.nTime != 0 && !force) return;
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(m_nCurStage);
    // The gold for 0, 1, 2 and 3 stars sits in columns 9, 7, 5 and 3, so more stars mean a lower
    // column.
    const int gold = consume[9 - 2 * stars];
    changeGold(gold);
    updateGameData();
    // This is the table's figure, not the change in the balance; the two differ when changeGold
    // stops at the int limit.
    m_nGetGold = gold;
}

void GameInfoMgr::changeGold(int delta) { m_nGold = changed(m_nGold, delta); }

void GameInfoMgr::changeBro(int delta) { m_nBroccoli = changed(m_nBroccoli, delta); }

void GameInfoMgr::changeDna(int delta) { m_nDna = changed(m_nDna, delta); }

// No values are handed over, so the members must hold their final values before this is called.
void GameInfoMgr::updateGameData() { SQLite3Manager::getInstance()->UpdateGameData(); }

// The switches arrive as ints and any value other than 0 turns one on. The managers are set first
// because UpdateOptionData takes no arguments.
void GameInfoMgr::setOptionData(int bgm, int effect, int push, int vibration, int groupLevel) {
    SoundManager::getInstance()->setSound(bgm != 0);
    SoundManager::getInstance()->setEffect(effect != 0);
    UserInfoMgr::getInstance()->setPushOp(push != 0);
    UserInfoMgr::getInstance()->setVibOp(vibration != 0);
    UserInfoMgr::getInstance()->setGrpPerIdx(groupLevel);
    // Of the row setters here, only this one ends the loading display.
    NetworkLoading::getInstance()->endLoading();
    SQLite3Manager::getInstance()->UpdateOptionData();
}

void GameInfoMgr::setExploData(int stamina, int year, int month, int day, int hour) {
    ExploMgr* explo = ExploMgr::getInstance();
    // Only the stamina is limited; the date parts below are stored as they arrive.
    explo->setStamina(ExploMgr::clampStamina(stamina, "a restored row"));
    explo->setStaminaDateY(year);
    explo->setStaminaDateM(month);
    explo->setStaminaDateD(day);
    explo->setStaminaDateH(hour);
    SQLite3Manager::getInstance()->UpdateExploData();
}

void GameInfoMgr::setStageData(int row, int time, int star, int lastTime, int lastStar) {
    if (row < 0 || row >= WORLD_STAGE_COUNT) {
        engine::log("setStageData: row %d ignored", row);
        return;
    }
    // A reference to the manager's own entry, so the same record is changed in memory and then
    // passed to the database.
    STAGE_INFO& info = WorldMapMgr::getInstance()->stageInfo[static_cast<size_t>(row)];
    // The record is saved on its own, so it has to carry its row number.
    info.nStage = row;
    info.nTime = CloudSave::restoredTime(time, "setStageData");
    info.nStar = CloudSave::restoredStar(star, "setStageData");
    info.nLastTime = CloudSave::restoredTime(lastTime, "setStageData");
    info.nLastStar = CloudSave::restoredStar(lastStar, "setStageData");
    SQLite3Manager::getInstance()->UpdateStageData(info);
}

void GameInfoMgr::setTributeData(int row, int year, int month, int day, int hour) {
    if (row < 0 || row >= WORLD_CONTINENT_COUNT) {
        engine::log("setTributeData: row %d ignored", row);
        return;
    }
    CONTINENT_TRIBUTE& tribute = WorldMapMgr::getInstance()->continentTribute[static_cast<size_t>(row)];
    tribute.nContinent = row;
    tribute.nYear = year;
    tribute.nMon = month;
    tribute.nDay = day;
    tribute.nHour = hour;
    SQLite3Manager::getInstance()->UpdateTributeData(tribute);
}

// Counterpart of applyCloudData: a field added to one needs adding to the other, or it is lost or
// reset by a restore.
CloudSaveData GameInfoMgr::captureCloudData() const {
    const UserInfoMgr* user = UserInfoMgr::getInstance();
    const SoundManager* sound = SoundManager::getInstance();
    const ExploMgr* explo = ExploMgr::getInstance();
    const WorldMapMgr* world = WorldMapMgr::getInstance();
    CloudSaveData data;
    data.firGame = user->getFirGame();
    data.reviewReward = user->getReviewReward();
    data.uuid = user->getUUID();
    data.broccoli = m_nBroccoli;
    data.dna = m_nDna;
    data.gold = m_nGold;
    data.doStage = m_nDoStage;
    data.tadpoleType = static_cast<int>(m_eTadpoleType);
    data.sound = sound->getSound();
    data.effect = sound->getEffect();
    data.push = user->getPushOp();
    data.vibration = user->getVibOp();
    data.grpPerIdx = UserInfoMgr::getInstance()->getGrpPerIdx();
    data.stamina = explo->getStamina();
    data.staminaDate[0] = explo->getStaminaDateY();
    data.staminaDate[1] = explo->getStaminaDateM();
    data.staminaDate[2] = explo->getStaminaDateD();
    data.staminaDate[3] = explo->getStaminaDateH();
    // The bound comes from CloudSave while the array belongs to WorldMapMgr, so stageInfo must
    // have at least kStageCount entries. The same holds for the continents below.
    for (int s = 0; s < CloudSave::kStageCount; ++s) {
        const STAGE_INFO& info = world->stageInfo[static_cast<size_t>(s)];
        // The positions are the contract: applyCloudData reads time, star, last time and last star
        // back as row[0] to row[3].
        data.stages[static_cast<size_t>(s)] = {info.nTime, info.nStar, info.nLastTime, info.nLastStar};
    }
    for (int c = 0; c < CloudSave::kContinentCount; ++c) {
        const CONTINENT_TRIBUTE& t = world->continentTribute[static_cast<size_t>(c)];
        data.tributes[static_cast<size_t>(c)] = {t.nYear, t.nMon, t.nDay, t.nHour};
    }
    data.languageType = LanguageMgr::getInstance()->getLanguageType();
    return data;
}

// Everything is written to the managers before the two saves at the end, which take no values. The
// load buffer and m_nIsLoadGameData are left alone, so the caller still has to call
// forgetLoadData.
void GameInfoMgr::applyCloudData(const CloudSaveData& data) {
    static constexpr const char* kWhere = "cloud restore";
    UserInfoMgr* user = UserInfoMgr::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    ExploMgr* explo = ExploMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    user->setFirGame(data.firGame);
    user->setReviewReward(data.reviewReward);
    user->setUUID(CloudSave::restoredUuid(data.uuid, user->getUUID(), kWhere));
    // The resources are replaced, not added to, and unlike the UUID, stage and unit type they are
    // checked without passing the current value as a fallback.
    m_nBroccoli = CloudSave::restoredResource(data.broccoli, "broccoli", kWhere);
    m_nDna = CloudSave::restoredResource(data.dna, "DNA", kWhere);
    m_nGold = CloudSave::restoredResource(data.gold, "gold", kWhere);
    m_nDoStage = CloudSave::restoredDoStage(data.doStage, m_nDoStage, kWhere);
    engine::log("intVal dostage = %d", m_nDoStage);
    m_eTadpoleType =
        static_cast<TADPOLE_TYPE>(CloudSave::restoredTadpoleType(data.tadpoleType, m_eTadpoleType, kWhere));
    sound->setSound(data.sound);
    sound->setEffect(data.effect);
    user->setPushOp(data.push);
    user->setVibOp(data.vibration);
    UserInfoMgr::getInstance()->setGrpPerIdx(data.grpPerIdx);
    explo->setStamina(CloudSave::restoredStamina(data.stamina, kWhere));
    explo->setStaminaDateY(data.staminaDate[0]);
    explo->setStaminaDateM(data.staminaDate[1]);
    explo->setStaminaDateD(data.staminaDate[2]);
    explo->setStaminaDateH(data.staminaDate[3]);
    for (int s = 0; s < CloudSave::kStageCount; ++s) {
        const auto& row = data.stages[static_cast<size_t>(s)];
        STAGE_INFO& info = world->stageInfo[static_cast<size_t>(s)];
        // The blob's rows hold four values and no index, so the number comes from the loop.
        info.nStage = s;
        info.nTime = CloudSave::restoredTime(row[0], kWhere);
        info.nStar = CloudSave::restoredStar(row[1], kWhere);
        info.nLastTime = CloudSave::restoredTime(row[2], kWhere);
        info.nLastStar = CloudSave::restoredStar(row[3], kWhere);
    }
    for (int c = 0; c < CloudSave::kContinentCount; ++c) {
        const auto& row = data.tributes[static_cast<size_t>(c)];
        CONTINENT_TRIBUTE& tribute = world->continentTribute[static_cast<size_t>(c)];
        tribute.nContinent = c;
        tribute.nYear = row[0];
        tribute.nMon = row[1];
        tribute.nDay = row[2];
        tribute.nHour = row[3];
    }
    LanguageMgr* lang = LanguageMgr::getInstance();
    lang->setLanguageType(CloudSave::restoredLanguage(data.languageType, lang->getLanguageType(), kWhere));
    // The progress first, in its one transaction: a process stopped before the language's file is
    // written keeps the whole restored progress and only the language of before.
    SQLite3Manager* db = SQLite3Manager::getInstance();
    db->saveAllProgress();
    db->saveLangOption();
}

// Leaves loadDataSize as it is, so each call reads the same blob again until forgetLoadData sets
// the size to 0.
CloudSave::PendingBlob GameInfoMgr::pendingBlob(CloudSaveData& out) {
    if (loadDataSize <= 0) return CloudSave::PendingBlob::None;
    // loadDataSize is a public member, so it is capped here to keep the read inside the array
    // whatever was stored in it.
    const int size = std::min(loadDataSize, kLoadDataCapacity);
    return CloudSave::read(loadData, size, out) ? CloudSave::PendingBlob::Valid : CloudSave::PendingBlob::Refused;
}

void GameInfoMgr::recvUserID(const std::string& id, int connectType) {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    // The text "Fail" stands for a failed login: the earlier id is kept, while the connect type is
    // still updated.
    if (id != "Fail") user->setUserId(id);
    user->setConnectType(connectType);
}

void GameInfoMgr::recvUserData(int firGame, int reviewReward, const std::string& uuid) {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setFirGame(firGame != 0);
    user->setReviewReward(reviewReward != 0);
    user->setUUID(CloudSave::restoredUuid(uuid, user->getUUID(), "RecvUserData"));
    // Comes last, so whatever it sets going finds the new values in place.
    user->endLoadUserData();
}

void GameInfoMgr::recvGameData(int broccoli, int dna, int gold, int stage, int tadpoleType) {
    static constexpr const char* kWhere = "RecvGameData";
    m_nBroccoli = CloudSave::restoredResource(broccoli, "broccoli", kWhere);
    m_nDna = CloudSave::restoredResource(dna, "DNA", kWhere);
    m_nGold = CloudSave::restoredResource(gold, "gold", kWhere);
    m_nDoStage = CloudSave::restoredDoStage(stage, m_nDoStage, kWhere);
    m_eTadpoleType = static_cast<TADPOLE_TYPE>(CloudSave::restoredTadpoleType(tadpoleType, m_eTadpoleType, kWhere));
    // Counts as received even before any blob arrives; a later recvLoadResult overwrites it with
    // its own outcome.
    m_nIsLoadGameData = 1;
    // Saved at once: a restore that comes as rows alone has no blob to save it later, and the
    // restart reloads the table.
    updateGameData();
}

void GameInfoMgr::recvSaveResult(int result) {
    if (result != 1) engine::log("SuccessSaveGameData: result %d counts as a failure", result);
    // A result of 0 becomes 2, not 0, since 0 means that no answer has come yet.
    m_nIsSaveGameData = result == 1 ? 1 : 2;
}

void GameInfoMgr::recvLoadResult(int result, const std::vector<std::uint8_t>& blob) {
    if (result == 1) {
        // A blob above 4400 bytes is cut to its first 4400, and pendingBlob then judges only that
        // part.
        const std::size_t copied = std::min(blob.size(), static_cast<std::size_t>(kLoadDataCapacity));
        std::copy(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(copied), loadData);
        // A successful result with an empty blob stores 0, which pendingBlob reports as None
        // rather than Refused.
        loadDataSize = static_cast<int>(copied);
        engine::log("GAMEINFO_MGR->loadDataSize = %d", loadDataSize);
    } else {
        engine::log("SuccessLoadGameData: result %d counts as a failure", result);
    }
    // Set after the copy, so a result of 1 is only visible once the buffer and its size are
    // filled.
    m_nIsLoadGameData = result == 1 ? 1 : 2;
}

// Leaves m_eSceneState and m_ePreSceneState as they are, which is one difference from a scene
// change; stopping the music and skipping the fade are the others. The clean-up still has to come
// before createTitleScene, or it would wipe what the title scene registers.
void GameInfoMgr::restartAtTitle() {
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene()) running->pauseSchedulerAndActionsRecursive();
    BtnMgr::getInstance()->vecBtnEnable(false);
    engine::AudioEngine::getInstance().stopAllEffects();
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    director->getTouchDispatcher()->removeAllDelegates();
    IapManager::getInstance()->clearPurchaseCallback();
    AdsManager::getInstance()->clearAdsCallback();
    BtnMgr::getInstance()->clearVec();
    director->replaceScene(SceneFactory::createTitleScene());
    ResourceManager::getInstance()->safeMemory();
}

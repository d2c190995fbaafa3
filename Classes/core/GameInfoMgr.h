// The process-wide game state: scene states, stages, resources, unit type, speeds, counters, store
// data, the cloud-load buffer and the cash table; the stage-data converters and the lookups of the
// balancing tables.
#pragma once

#include "core/CloudSave.h"
#include "core/GameTypes.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

class GameInfoMgr {
public:
    static constexpr int kLoadDataCapacity = 4400;
    static constexpr int kCashInfoRows = 21;

    static GameInfoMgr* getInstance();

    // Properties, in the order of the class's virtual table.
    virtual int getSpdIdx() const { return m_nSpdIdx; }
    virtual float getIngameSpd() const { return m_fIngameSpd; }
    virtual SCENE_STATE getPreSceneState() const { return m_ePreSceneState; }
    virtual void setPreSceneState(SCENE_STATE value) { m_ePreSceneState = value; }
    virtual SCENE_STATE getSceneState() const { return m_eSceneState; }
    virtual void setSceneState(SCENE_STATE value) { m_eSceneState = value; }
    virtual SUBMENU_STATE getSubMenuState() const { return m_eSubMenuState; }
    virtual void setSubMenuState(SUBMENU_STATE value) { m_eSubMenuState = value; }
    virtual int getDoStage() const { return m_nDoStage; }
    virtual void setDoStage(int value) { m_nDoStage = value; }
    virtual int getCurStage() const { return m_nCurStage; }
    virtual bool getNewStage() const { return m_bNewStage; }
    virtual void setNewStage(bool value) { m_bNewStage = value; }
    virtual bool getNewContinent() const { return m_bNewContinent; }
    virtual void setNewContinent(bool value) { m_bNewContinent = value; }
    virtual bool getTutoExplo() const { return m_bTutoExplo; }
    virtual void setTutoExplo(bool value) { m_bTutoExplo = value; }
    virtual int getStageKey() const { return m_nStageKey; }
    virtual void setStageKey(int value) { m_nStageKey = value; }
    virtual bool getIsEvol() const { return m_bIsEvol; }
    virtual void setIsEvol(bool value) { m_bIsEvol = value; }
    virtual int getSpendDna() const { return m_nSpendDna; }
    virtual void setSpendDna(int value) { m_nSpendDna = value; }
    virtual int getSpendBroccoli() const { return m_nSpendBroccoli; }
    virtual void setSpendBroccoli(int value) { m_nSpendBroccoli = value; }
    virtual int getSpendGold() const { return m_nSpendGold; }
    virtual void setSpendGold(int value) { m_nSpendGold = value; }
    virtual int getGetDna() const { return m_nGetDna; }
    virtual void setGetDna(int value) { m_nGetDna = value; }
    virtual int getGetBroccoli() const { return m_nGetBroccoli; }
    virtual void setGetBroccoli(int value) { m_nGetBroccoli = value; }
    virtual int getGetGold() const { return m_nGetGold; }
    virtual void setGetGold(int value) { m_nGetGold = value; }
    virtual int getBroccoli() const { return m_nBroccoli; }
    virtual void setBroccoli(int value) { m_nBroccoli = value; }
    virtual int getDna() const { return m_nDna; }
    virtual void setDna(int value) { m_nDna = value; }
    virtual int getGold() const { return m_nGold; }
    virtual void setGold(int value) { m_nGold = value; }
    virtual TADPOLE_TYPE getTadpoleType() const { return m_eTadpoleType; }
    virtual void setTadpoleType(TADPOLE_TYPE value) { m_eTadpoleType = value; }
    virtual int getAdViewCount() const { return m_nAdViewCount; }
    virtual void setAdViewCount(int value) { m_nAdViewCount = value; }
    virtual int getAdViewCount2() const { return m_nAdViewCount2; }
    virtual void setAdViewCount2(int value) { m_nAdViewCount2 = value; }
    virtual int getisLoadGameData() const { return m_nIsLoadGameData; }
    virtual void setisLoadGameData(int value) { m_nIsLoadGameData = value; }
    virtual int getisSaveGameData() const { return m_nIsSaveGameData; }
    virtual void setisSaveGameData(int value) { m_nIsSaveGameData = value; }
    virtual int getisPhone() const { return m_nIsPhone; }
    virtual void setisPhone(int value) { m_nIsPhone = value; }
    virtual int getStoreNum() const { return m_nStoreNum; }
    virtual void setStoreNum(int value) { m_nStoreNum = value; }
    virtual const std::string& getVersion() const { return m_strVersion; }
    virtual void setVersion(const std::string& value) { m_strVersion = value; }

    // Start-up step: the store number and version from Java (-1 and "" when a lookup fails), then
    // the cash table.
    void initGameInfoMgr();
    // Fills the 21 store products; with store 21 rows 0-9 take their second price.
    void initCashInfo();

    // The one scene switch: 6 means the previous scene; a target outside 0-5 changes nothing. The
    // outgoing scene is frozen at once, the buttons, effects, touch handlers, purchase and
    // advertisement callbacks and the button registry are cleared, the previous state remembered
    // (leaving the shop remembers the world map or the continent), the new scene built and faded to
    // over 1.0 s, and the caches purged.
    void SceneChange(SCENE_STATE state);
    // The same switch to a scene no state leads to (the desktop host's screens): the outgoing scene
    // is left as SceneChange leaves it, the state becomes `state` when it is 0-5 (else it stays),
    // `build` makes the scene and it is faded to.
    void changeToBuiltScene(SCENE_STATE state, engine::Scene* (*build)());

    // Battle speed: an index other than 3 becomes SpdIdx (3 keeps the stored one). On: SpdIdx 0, 1, 2
    // give IngameSpd 1.5, 2.25, 3.0 (another stored index keeps it), and the engine's global time
    // scale becomes IngameSpd. Off: the time scale goes back to 1.0; both values stay.
    void setIngameSpd(bool on, int index);

    // Stage selection: startStage only clears SpendBroccoli. setStageInfo has the stage's object
    // lists read when it is not the loaded stage; for the loaded one it only gives the player bases
    // the current unit type (the computer camps keep the modes drawn when the stage was read).
    void startStage(int stage, bool replay);
    void setStageInfo(int stage);

    // The current stage's reward: unless it was cleared before (and force is false), adds the
    // stage's gold for `stars` (0-3) and saves; the gold becomes GetGold.
    void endStage(int stars, bool force);

    // Resource changes: floored at 0 and saturated at the int range. They do not save: the caller
    // saves with updateGameData.
    void changeGold(int delta);
    void changeBro(int delta);
    void changeDna(int delta);
    // Saves resources, reached stage and unit type (the GameData table).
    void updateGameData();

    // Rows of a cloud restore, applied on the game thread: each writes the managers, then the
    // database. Stage rows outside 0-247 and tribute rows outside 0-11 are ignored.
    void setOptionData(int bgm, int effect, int push, int vibration, int groupLevel);
    void setExploData(int stamina, int year, int month, int day, int hour);
    void setStageData(int row, int time, int star, int lastTime, int lastStar);
    void setTributeData(int row, int year, int month, int day, int hour);

    // The cloud blob's values from the managers.
    CloudSaveData captureCloudData() const;
    // A restored blob into the managers (out-of-range values keep the current ones, see CloudSave),
    // the language type and "lang.dat", then every table saved in one transaction.
    void applyCloudData(const CloudSaveData& data);
    // What the load buffer holds for a successful restore; reads it into `out` when it is a blob.
    CloudSave::PendingBlob pendingBlob(CloudSaveData& out);
    // Forgets the load buffer's blob once it was parsed or refused.
    void forgetLoadData() { loadDataSize = 0; }

    // The cloud callbacks' work, run on the game thread in arrival order (the exports copy their
    // arguments on Java's thread and post these).
    void recvUserID(const std::string& id, int connectType);
    void recvUserData(int firGame, int reviewReward, const std::string& uuid);
    void recvGameData(int broccoli, int dna, int gold, int stage, int tadpoleType);
    void recvSaveResult(int result);
    void recvLoadResult(int result, const std::vector<std::uint8_t>& blob);

    // The restart after a cloud restore: the outgoing scene frozen, buttons, effects, touch handlers,
    // purchase and advertisement callbacks and the button registry cleared as a scene change does,
    // the music stopped, then a new title scene (which runs the start-up chain again) without a
    // fade, and the caches purged.
    void restartAtTitle();

    // Lookups of the balancing tables (copies).
    TESTIS_SHAPE getTestisShape(int count);
    TESTIS_STAT getTestisStat(TESTIS_SHAPE shape);
    int getMaxTestis(TESTIS_CLASS cls);
    TADPOLE_STAT getTadpoleStat(TADPOLE_TYPE type);

    // Stage-data converters: a position code x * 1000 + y on the 800 x 480 grid to a design point
    // (multiples of 10), and the object codes of each kind into their records.
    engine::Point getConvertPoint(int code);
    void convertUserInfo(TESTIS_INFO* info, int code);
    void convertNeutralInfo(TESTIS_INFO* info, int code);
    void convertComInfo(TESTIS_INFO* info, double code);
    void convertWallInfo(WALL_INFO* info, int code);
    void convertEstrogenInfo(ESTROGEN_INFO* info, int code);

    std::uint8_t loadData[kLoadDataCapacity] = {}; // receives the cloud-save blob
    int loadDataSize = 0;                          // bytes of the blob copied into loadData
    CASH_INFO cashInfo[kCashInfoRows] = {};        // store products
    std::deque<int> tributeGoldQueue;              // tribute gold not yet shown on the resource bar

protected:
    GameInfoMgr() = default;

    // Steps of a scene switch: freeze the running scene and clear what it registered, remembering
    // where the player comes from; then fade to the new scene and purge the caches.
    void leaveRunningScene();
    void fadeToScene(engine::Scene* scene);

    int m_nSpdIdx = 0; // battle speed index 0, 1 or 2
    float m_fIngameSpd = 0.0f; // time scale of the chosen battle speed
    SCENE_STATE m_ePreSceneState = SCENE_STATE_PRE; // the state that going back returns to
    SCENE_STATE m_eSceneState = SCENE_STATE_PRE; // the current scene (6: none yet)
    SUBMENU_STATE m_eSubMenuState = SUBMENU_STATE_NONE; // page of the sub-menu scene
    int m_nDoStage = 0; // reached stage: the highest stage the player may play
    int m_nCurStage = -1; // stage whose object lists are loaded (-1 none)
    bool m_bNewStage = false; // read by the continent screens
    bool m_bNewContinent = false; // a new continent was opened
    bool m_bTutoExplo = false; // the cave-exploration hint was shown in this run
    int m_nStageKey = 0; // kept for the data model; nothing reads it
    bool m_bIsEvol = false; // the last evolution attempt succeeded
    int m_nSpendDna = 0; // never read
    int m_nSpendBroccoli = 0; // never read; startStage clears it
    int m_nSpendGold = 0; // never read
    int m_nGetDna = 0; // DNA found by the last exploration
    int m_nGetBroccoli = 0; // broccoli found by the last exploration
    int m_nGetGold = 0; // gold of the last battle result or tribute
    int m_nBroccoli = 0; // resource: broccoli
    int m_nDna = 0; // resource: DNA
    int m_nGold = 0; // resource: gold
    TADPOLE_TYPE m_eTadpoleType = TADPOLE_TYPE_MIN; // the player's unit type 1 to 45
    int m_nAdViewCount = 0; // battles entered since the last interstitial
    int m_nAdViewCount2 = 0; // exploration results closed since the last interstitial
    int m_nIsLoadGameData = 0; // cloud-load result: 0 none, 1 received, 2 failed
    int m_nIsSaveGameData = 0; // cloud-save result: 0 none, 1 saved, 2 failed
    int m_nIsPhone = 0; // kept for the data model; nothing reads it
    int m_nStoreNum = 0; // store number from Java (-1 when the call fails)
    std::string m_strVersion; // application version from Java
};

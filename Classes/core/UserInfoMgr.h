// The player's flags, ids and cloud state, kept for the whole process and saved in the User and Option tables.
#pragma once

#include <string>

class UserInfoMgr {
public:
    static UserInfoMgr* getInstance();

    // Properties, in the order of the class's virtual table.
    virtual bool getFirGame() const { return m_bFirGame; }
    virtual void setFirGame(bool value) { m_bFirGame = value; }
    virtual bool getReviewReward() const { return m_bReviewReward; }
    virtual void setReviewReward(bool value) { m_bReviewReward = value; }
    virtual bool getPushOp() const { return m_bPushOp; }
    virtual void setPushOp(bool value) { m_bPushOp = value; }
    virtual bool getVibOp() const { return m_bVibOp; }
    virtual void setVibOp(bool value) { m_bVibOp = value; }
    virtual bool getGuest() const { return m_bGuest; }
    virtual void setGuest(bool value) { m_bGuest = value; }
    virtual const std::string& getUserId() const { return m_strUserId; }
    virtual void setUserId(const std::string& value) { m_strUserId = value; }
    virtual bool getReview() const { return m_bReview; }
    virtual void setReview(bool value) { m_bReview = value; }
    virtual const std::string& getUUID() const { return m_strUUID; }
    virtual void setUUID(const std::string& value) { m_strUUID = value; }
    virtual int getConnectType() const { return m_nConnectType; }
    virtual void setConnectType(int value) { m_nConnectType = value; }
    virtual bool getAgreed() const { return m_bAgreed; }
    virtual void setAgreed(bool value) { m_bAgreed = value; }
    virtual bool getBroCharge() const { return m_bBroCharge; }
    virtual void setBroCharge(bool value) { m_bBroCharge = value; }

    // The group-send level (Option.GrpPerIdx): 1-4, 0 before the first-run Option row. A level
    // outside 1-4 other than 0 is held in range with a log line. The battle reads it through
    // IngameLogicMgr; the screens that choose it and the database keep it here.
    static constexpr int kMinGrpPerIdx = 1;
    static constexpr int kMaxGrpPerIdx = 4;
    int getGrpPerIdx() const { return m_nGrpPerIdx; }
    void setGrpPerIdx(int level);

    // The start-up chain, in this order: the data file, sound, the loading overlay, the database
    // (opened once per process, then every table loaded), the game state (store number, version,
    // cash table), the world map's geometry, the battle registry, and last the stored language.
    // Run at launch and again whenever a title scene is built (after a cloud restore).
    void initUserInfoMgr();

    // Saves the User table (first-game flag, review answer, UUID).
    void endLoadUserData();
    // Saves the Option table (music, effects, push, vibration, group-send level).
    void saveOptionData();

    UserInfoMgr(const UserInfoMgr&) = delete;
    UserInfoMgr& operator=(const UserInfoMgr&) = delete;

protected:
    UserInfoMgr() = default;
    ~UserInfoMgr() = default;

    bool m_bFirGame = true;       // no User row was found; the first-run rows clear it (User.FirGame)
    bool m_bReviewReward = false; // the store-review request was answered (User.Review)
    bool m_bPushOp = true;        // push-notification option (Option.PushOp)
    bool m_bVibOp = true;         // vibration option (Option.VibOp)
    bool m_bGuest = false;        // kept for the data model; nothing reads it
    std::string m_strUserId;      // cloud user id given by Java; nothing reads it
    bool m_bReview = false;       // returned from the background (not the review answer)
    std::string m_strUUID;        // the player's UUID text (User.UserId)
    int m_nConnectType = 0;       // state of a cloud save or restore
    bool m_bAgreed = false;       // terms agreed; set by the title scene
    bool m_bBroCharge = true;     // the shop opens on its broccoli tab (else on DNA)
    int m_nGrpPerIdx = 1;         // group-send level (Option.GrpPerIdx)
};

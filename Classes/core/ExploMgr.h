// Stamina for cave explorations and the local date and hour of its last refill (the Explo table).
#pragma once

class ExploMgr {
public:
    static ExploMgr* getInstance();

    // Does nothing; the values come from the database load.
    void initExploMgr() {}

    // The most stamina a refill gives.
    static constexpr int kMaxStamina = 5;

    // Refills to 5 when any field of the local date and hour now is past the stamp's, or when a stamp
    // field is no date at all; writes the Explo row and reads it back. Returns whether it refilled.
    bool chkStamina();
    // Takes n stamina (a negative cost counts 0), never below 0; writes the row and reads it back.
    void spendStamina(int n);
    // The find of a successful exploration on the current continent's row: the kind, then the
    // amount, credited and saved before the pop-up is told the amount. The argument is not read.
    void resultExplo(bool paidWithGold);
    // The two halves of those without their saves, for an exploration that saves its payment and
    // its find together (SQLite3Manager::saveExploration): n stamina taken in memory, and the find
    // drawn and credited in memory.
    void takeStamina(int n);
    void creditFind();

    // Stamina as stored values may carry it, brought into 0-5 (with a log line when it was not).
    static int clampStamina(int value, const char* where);

    // Properties, in the order of the class's virtual table.
    virtual int getStamina() const { return m_nStamina; }
    virtual void setStamina(int value) { m_nStamina = value; }
    virtual int getStaminaDateY() const { return m_nStaminaDateY; }
    virtual void setStaminaDateY(int value) { m_nStaminaDateY = value; }
    virtual int getStaminaDateM() const { return m_nStaminaDateM; }
    virtual void setStaminaDateM(int value) { m_nStaminaDateM = value; }
    virtual int getStaminaDateD() const { return m_nStaminaDateD; }
    virtual void setStaminaDateD(int value) { m_nStaminaDateD = value; }
    virtual int getStaminaDateH() const { return m_nStaminaDateH; }
    virtual void setStaminaDateH(int value) { m_nStaminaDateH = value; }

    ExploMgr(const ExploMgr&) = delete;
    ExploMgr& operator=(const ExploMgr&) = delete;

protected:
    ExploMgr() = default;
    ~ExploMgr() = default;

    int m_nStamina = 0;      // stamina points left
    int m_nStaminaDateY = 0; // year of the last refill, years since 1900
    int m_nStaminaDateM = 0; // month of the last refill, 0-11
    int m_nStaminaDateD = 0; // day of the month of the last refill, 1-31
    int m_nStaminaDateH = 0; // hour of the last refill, 0-23
};

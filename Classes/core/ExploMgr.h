// Stamina for cave explorations and the local date and hour of its last refill (the Explo table).
#pragma once

class ExploMgr {
public:
    static ExploMgr* getInstance();

    // Does nothing; the values come from the database load.
    void initExploMgr() {}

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

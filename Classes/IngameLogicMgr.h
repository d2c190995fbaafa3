// The battle registry. So far it holds the player's group-send level, which the Option table stores.
#pragma once

#include "engine/scene/Node.h"

// An engine node that is never added to a scene; one object for the whole process.
class IngameLogicMgr : public engine::Node {
public:
    static IngameLogicMgr* getInstance();

    // The focused-attack share: a player's focused attack sends (level + 1) x 10 % of a base's units.
    virtual int getGrpPerIdx() const { return m_nGrpPerIdx; }
    virtual void setGrpPerIdx(int level) { m_nGrpPerIdx = level; }

    // Start-up step: a stored level of 0 puts the whole Option row back to its first-run values
    // before the row is loaded again.
    void initIngameLogicMgr();

    IngameLogicMgr(const IngameLogicMgr&) = delete;
    IngameLogicMgr& operator=(const IngameLogicMgr&) = delete;

protected:
    IngameLogicMgr() = default;
    ~IngameLogicMgr() override = default;

    int m_nGrpPerIdx = 1; // group-send level (Option.GrpPerIdx)
};

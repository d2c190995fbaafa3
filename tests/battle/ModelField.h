// The battle driver of the model tests and benchmarks: each frame it drops finished lines, then
// updates every base, every line and every focused-attack unit, walking copies of the registry's
// lists that keep their members alive, in the battle field's order.
#pragma once

#include <vector>

#include "battle/ConnectTestis.h"
#include "battle/IngameLogicMgr.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class ModelField : public engine::Node {
public:
    static ModelField* create() {
        auto* field = new ModelField();
        field->init();
        field->autorelease();
        return field;
    }

    void update(float dt) override {
        IngameLogicMgr* registry = IngameLogicMgr::getInstance();
        for (ConnectTestis* line : registry->getVecConnectTestis()) {
            if (line->getChildrenCount() != 0) continue;
            engine::RefPtr<ConnectTestis> keep(line);
            registry->removeConnectTestis(line);
            line->removeFromParentAndCleanup(true);
        }
        for (const auto& base : strong(registry->getVecTestis())) base->update(dt);
        for (const auto& line : strong(registry->getVecConnectTestis())) line->update(dt);
        for (const auto& unit : strong(registry->getVecGrpTadpole())) unit->update(dt);
    }

private:
    template <class T>
    static std::vector<engine::RefPtr<T>> strong(const std::vector<T*>& list) {
        return std::vector<engine::RefPtr<T>>(list.begin(), list.end());
    }
};

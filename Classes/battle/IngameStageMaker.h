// The game's walls and hazard items as the battle field makes and drives them; installed for the
// process by the battle scene.
#pragma once

#include "battle/IngameLayerHooks.h"

class IngameStageMaker : public IngameStageObjects {
public:
    static IngameStageMaker* getInstance();

    IngameWall* createWall(const WALL_INFO& record) override;
    Estrogen* createEstrogen(const ESTROGEN_INFO& record, float* battleTime, IngameLayer* field) override;
    engine::Node* getEstrogenNode(Estrogen* item) override;
    void updateEstrogen(Estrogen* item, float dt) override;
    bool isEstrogenTouch(Estrogen* item, const engine::Point& point) override;
    int getEstrogenCnt(Estrogen* item) override;
    bool isEstrogenShown(Estrogen* item) override;
    void estrogenCollision(Estrogen* item, Testis* base) override;
};

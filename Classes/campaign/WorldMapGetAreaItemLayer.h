// Collected resources flying to the resource bar: ten particles jump from a point to the broccoli,
// DNA or gold counter; the first arrival plays a flash and a sound and calls the owner once.
#pragma once

#include "core/GameTypes.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

class WorldMapGetAreaItemLayer : public engine::Node {
public:
    static constexpr int kParticleCount = 10;
    static constexpr float kFlightTime = 1.5f;

    static WorldMapGetAreaItemLayer* create();

    // The ten particles and the hidden arrival effect as children; the layer itself hidden. The
    // owner adds the layer where it should fly (z 2 on the world map).
    bool initWorldMapGetAreaItemLayer();
    // Starts a flight of `kind` (1 broccoli, 2 DNA, 3 gold) from `from`; any other kind is only
    // stored. A flight under way is stopped and started again.
    void getItemStart(WORLD_AREA_ITEM_STATE kind, const engine::Point& from);
    // Advances the arrival effect (the particles keep the first frame of their animation).
    void update(float dt) override;

    // End of a particle's jump: hidden, its actions stopped.
    void getEnd(engine::Node* node);
    // End of the first particle's jump: the arrival effect, the sound and the owner call.
    void getItemEffect(engine::Node* node);
    // End of the arrival effect: hidden, and the layer with it.
    void getItemEnd(engine::Node* node);

    WORLD_AREA_ITEM_STATE getKind() const { return m_eKind; }
    DRUSpriteNode* getParticle(int i) const { return (i >= 0 && i < kParticleCount) ? m_pParticle[i] : nullptr; }
    DRUSpriteNode* getArrivalEffect() const { return m_pEffect; }

    // Where a kind's particles land (the resource bar's counters); (0, 0) for another kind.
    static engine::Point targetOf(WORLD_AREA_ITEM_STATE kind);

    // Owner callback, called once per flight at the first arrival; a null target means no call.
    // The void form suits the resource bar's setTributeAsset, the sender form gets this layer.
    engine::Ref* m_pTarget = nullptr;
    engine::VoidSelector m_pfnCallback = nullptr;
    engine::ObjectSelector m_pfnSenderCallback = nullptr;

    WorldMapGetAreaItemLayer() = default;

private:
    DRUSpriteNode* m_pParticle[kParticleCount] = {}; // "352_WorldMap_BroAni.ap" (children)
    DRUSpriteNode* m_pEffect = nullptr;               // "2050_green_effect.ap" (a child, z 1)
    WORLD_AREA_ITEM_STATE m_eKind = WAI_STATE_NONE;   // kind of the last start
};

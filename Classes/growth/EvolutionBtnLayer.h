// One of the eight slot buttons of the evolution page: an animation that idles, switches on, stays
// selected and switches off, and the broccoli a selected slot costs.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

namespace engine {
class AtlasLabel;
class Sprite;
} // namespace engine

// Which column of the page a slot stands in; its animations and offsets follow from it.
enum EB_DIR : int {
    EB_DIR_LEFT = 0,
    EB_DIR_RIGHT = 1,
    EB_DIR_NONE = 2,
};

class EvolutionBtnLayer : public engine::Node {
public:
    // Animations of "351_EvolButton.ap" for the left column; the right column's are 4 higher.
    enum Ani { ANI_IDLE = 0, ANI_SELECTING = 1, ANI_SELECTED = 2, ANI_DESELECTING = 3 };
    static constexpr const char* kAnimationFile = "351_EvolButton.ap";

    static EvolutionBtnLayer* create();

    // Builds the slot for its side and shows it idle.
    bool initEvolutionBtnLayer(EB_DIR side);
    // Idle: the idle cost and the icon shown, not selected.
    void waitBroAni();
    // Selected: the selected cost shown.
    void selectedBroAni();
    void update(float dt) override;
    // A touch end in the parent's space: flips the slot when it hits it (the flip counts at once,
    // the animation follows) and answers whether it took the touch. No slot takes touches at the
    // highest unit type.
    bool touchEndEvent(const engine::Point& point);
    virtual bool getSelected() const { return m_bSelected; }

    // The animation index a state plays on this slot's side (side 2 keeps the left column's).
    int aniFor(Ani state) const;
    // "0" at the highest unit type, else the Evolution row's broccoli per slot.
    static std::string costText();

    DRUSpriteNode* getAnimation() const { return m_pAni; }
    engine::Sprite* getIcon() const { return m_pIcon; }
    engine::AtlasLabel* getSelectedLabel() const { return m_pSelectedLabel; }
    engine::AtlasLabel* getIdleLabel() const { return m_pIdleLabel; }
    EB_DIR getSide() const { return m_eDir; }

protected:
    EvolutionBtnLayer() = default;

private:
    void waitBroAniEnd(engine::Node* sender);
    void selectedBroAniEnd(engine::Node* sender);
    void play(Ani state, bool loop);

    DRUSpriteNode* m_pAni = nullptr;               // the slot animation (a child)
    engine::Sprite* m_pIcon = nullptr;             // broccoli icon of an idle slot (a child)
    engine::AtlasLabel* m_pSelectedLabel = nullptr; // the cost on a selected slot (a child)
    engine::AtlasLabel* m_pIdleLabel = nullptr;    // the cost on an idle slot (a child)
    EB_DIR m_eDir = EB_DIR_NONE;                   // the slot's column
    bool m_bSelected = false;                      // selected (flips with the touch, not the animation)
};

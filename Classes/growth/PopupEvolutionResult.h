// The evolution result pop-up: a progress bar filling over 4.9 s, then the success or failure
// animation and sound with the new (or unchanged) class, the achievement report on success, and a
// touch after the last animation closes it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
}

class PopupEvolutionResult : public engine::LayerColor {
public:
    static constexpr float kFillTime = 4.9f; // seconds of the bar fill

    static PopupEvolutionResult* create();

    // Builds the pop-up hidden.
    bool initPopupEvolutionResult();
    // Opens for the attempt just paid, rolled and saved: the bar empty, the outcome still hidden.
    void openPopupEvolutionResult();
    // Advances the animations and fills the bar.
    void update(float dt) override;
    // Closes once the last animation has ended; before that a touch does nothing.
    void touchEnded(const engine::Point& point);
    // The close without the touch-ready test (nothing calls it).
    void closePopupEvolutionResult();
    virtual bool getActivation() const { return m_bActivation; }

    // End callbacks: the progress animation (the outcome), the effect (the class), the last one.
    void evolutionResult(engine::Node* sender);
    void effectNodeVisibleFalse(engine::Node* sender);
    void evolutionResultEnd(engine::Node* sender);

    engine::Ref* m_pCloseTarget = nullptr;             // the close callback's object
    engine::ObjectSelector m_pfnCloseCallback = nullptr; // called with the pop-up on close

    bool getTouchReady() const { return m_bTouchReady; }
    float getElapsed() const { return m_fElapsed; }
    float getBarWidth() const { return m_fBarWidth; }
    engine::Sprite* getBar() const { return m_pBar; }
    engine::Sprite* getBarHead() const { return m_pBarHead; }
    DRUSpriteNode* getClassNode() const { return m_pClassNode; }
    DRUSpriteNode* getFailNode() const { return m_pFailNode; }
    DRUSpriteNode* getUpperNode() const { return m_pUpperNode; }
    DRUSpriteNode* getLowerNode() const { return m_pLowerNode; }
    DRUSpriteNode* getProgressNode() const { return m_pProgressNode; }
    DRUSpriteNode* getEffectNode() const { return m_pEffectNode; }
    DRUSpriteNode* getHeadEffect() const { return m_pHeadEffect; }

protected:
    PopupEvolutionResult() = default;

private:
    DRUSpriteNode* addNode(const char* file, int ani, float x, float y, int z);
    void close();

    DRUSpriteNode* m_pEffectNode = nullptr;   // the burst over the panel
    DRUSpriteNode* m_pProgressNode = nullptr; // its end shows the outcome
    DRUSpriteNode* m_pClassNode = nullptr;    // the class after the attempt
    DRUSpriteNode* m_pHeadEffect = nullptr;   // sparkle on the bar head
    DRUSpriteNode* m_pFailNode = nullptr;     // shown on failure, not advanced
    DRUSpriteNode* m_pUpperNode = nullptr;    // outcome banner
    DRUSpriteNode* m_pLowerNode = nullptr;    // outcome caption
    engine::Sprite* m_pBar = nullptr;         // filled by its texture rectangle
    engine::Sprite* m_pBarEnd = nullptr;      // the bar's left cap
    engine::Sprite* m_pBarHead = nullptr;     // follows the fill
    float m_fBarWidth = 0.0f;                 // the bar picture's width
    float m_fElapsed = 0.0f;                  // seconds of the fill
    bool m_bTouchReady = false;               // the last animation has ended
    bool m_bActivation = false;               // open
};

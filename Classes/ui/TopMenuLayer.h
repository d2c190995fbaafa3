// The resource bar across the top of the map, exploration, evolution and shop screens: the DNA,
// broccoli and gold counters, the current unit's picture and class name, and the shop or back
// button at its left. Its scene holds it as a member, forwards touch points to it and asks it to
// refresh after resources change.
#pragma once

#include "core/GameTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {
class AtlasLabel;
class Ref;
class Sprite;
} // namespace engine

class QMDBtn;

class TopMenuLayer : public engine::Node {
public:
    // Counter cells of the character-atlas fonts, from '0'.
    static constexpr int kFontCellWidth = 15;
    static constexpr int kFontCellHeight = 21;
    // Above this visible origin x the left-hand items move right with the origin.
    static constexpr float kOriginShiftFrom = 64.0f;

    static TopMenuLayer* create();
    TopMenuLayer();
    // A bar that still stands in its owner (a scene holding it as a member) leaves it first.
    ~TopMenuLayer() override;

    // Builds the bar for the current scene state, registers its four buttons with BtnMgr and shows
    // the current unit type.
    bool initTopMenuLayer();

    // Button callbacks.
    void backCallback(engine::Ref* sender);
    void cashCallback(engine::Ref* sender);
    void cash2Callback(engine::Ref* sender);
    void chargeCallback(engine::Ref* sender);
    void chargeScene();

    // Rebuilds the unit picture and class name when the unit type or the language changed.
    void setTadpole();
    // Shows the current DNA, broccoli and gold.
    void setAsset();
    // One flying tribute item arrived: the oldest pending tribute amount joins the shown gold.
    void setTributeAsset();

    // Touch points in the bar's parent space; they reach the left button and the two counter areas.
    void touchBeganEvent(const engine::Point& point);
    void touchMoveEvent(const engine::Point& point);
    void touchEndEvent(const engine::Point& point);
    void setMenuEnable(bool enable) { m_bMenuEnable = enable; }
    bool getMenuEnable() const { return m_bMenuEnable; }

    // Raised by every callback of the bar that starts a scene change.
    bool getIsLeaving() const { return m_bIsLeaving; }

    // The letter of a unit type's pictures: 'A' for type 1 to 'T' for type 20 and above; a type
    // outside 1-45 is clamped (logged).
    static char tadpoleLetter(int type);

    QMDBtn* getShopBtn() const { return m_pShopBtn; }
    QMDBtn* getBackBtn() const { return m_pBackBtn; }
    QMDBtn* getDnaBtn() const { return m_pDnaBtn; }
    QMDBtn* getBroBtn() const { return m_pBroBtn; }
    engine::AtlasLabel* getDnaLabel() const { return m_pDnaLabel; }
    engine::AtlasLabel* getBroLabel() const { return m_pBroLabel; }
    engine::AtlasLabel* getGoldLabel() const { return m_pGoldLabel; }
    engine::Sprite* getTadpoleSprite() const { return m_pTadpoleSpr; }
    engine::Sprite* getNameSprite() const { return m_pNameSpr; }
    int getShownTadpole() const { return m_nShownTadpole; }

private:
    QMDBtn* makeButton(const std::string& image, float x, float y, void (TopMenuLayer::*callback)(engine::Ref*));
    engine::AtlasLabel* makeCounter(const char* font, int value, float x);
    QMDBtn* leftButton() const;
    float shifted(float fixed, float offset) const;

    bool m_bIsLeaving = false;               // a callback of the bar started a scene change
    engine::Sprite* m_pTadpoleSpr = nullptr; // unit picture (a child)
    engine::Sprite* m_pNameSpr = nullptr;    // class name (a child)
    QMDBtn* m_pShopBtn = nullptr;            // left button on the world map
    QMDBtn* m_pBackBtn = nullptr;            // left button everywhere else
    QMDBtn* m_pDnaBtn = nullptr;             // hidden touch area over the DNA counter
    QMDBtn* m_pBroBtn = nullptr;             // hidden touch area over the broccoli counter
    engine::AtlasLabel* m_pDnaLabel = nullptr;  // DNA counter
    engine::AtlasLabel* m_pBroLabel = nullptr;  // broccoli counter
    engine::AtlasLabel* m_pGoldLabel = nullptr; // gold counter
    int m_nShownTadpole = TADPOLE_TYPE_NONE; // unit type shown; no unit has 46, so the first call builds
    bool m_bMenuEnable = true;               // touch routing switch
    float m_fOriginX = 0.0f;                 // visible origin x at init
};

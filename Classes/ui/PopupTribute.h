// The tribute pop-up shown on the world map after a continent's first clear: the clear animation
// with fireworks, the gold its tribute pays at the current stars and the two daily tribute hours.
// OK (or the owner's back key) hands control back to the owner.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

class DRUSpriteNode;

namespace engine {
class AtlasLabel;
class Layer;
class Menu;
class Sprite;
} // namespace engine

class PopupTribute : public engine::LayerColor {
public:
    static PopupTribute* create();
    PopupTribute() = default;

    virtual bool getActivation() const { return m_bActivation; }

    // Builds the pop-up once, hidden and closed.
    bool initPopupTribute();
    // Fills it for the selected continent and shows it; the scene's buttons go off.
    void openPopupTribute();
    // OK and the owner's back key: the scene's buttons on, hidden, then the owner callback.
    void closeCallback(engine::Ref* sender);
    // The clear animation and the fireworks (the owner calls it while the pop-up is open).
    void update(float dt) override;

    void ingBackNode(engine::Node* sender);
    void infoVisible();
    void firework(engine::Node* node);
    void fireworkStart(engine::Node* node);

    // What an hour label and its suffix show for `hour` in a language type: the number, and the
    // suffix picture ("" keeps the built one).
    struct HourDisplay {
        std::string number;
        std::string suffix;
    };
    static HourDisplay hourDisplay(int hour, int languageType);

    engine::AtlasLabel* getGoldLabel() const { return m_pGoldLabel; }
    engine::AtlasLabel* getHourLabel(int i) const { return (i == 0 || i == 1) ? m_pHourLabel[i] : nullptr; }
    engine::Sprite* getHourSuffix(int i) const { return (i == 0 || i == 1) ? m_pHourSuffix[i] : nullptr; }
    const std::string& getSuffixFile(int i) const { return m_strSuffix[(i == 1) ? 1 : 0]; }
    DRUSpriteNode* getClearAni() const { return m_pClear; }
    DRUSpriteNode* getFirework(int i) const { return (i >= 0 && i < 3) ? m_pFirework[i] : nullptr; }
    engine::Layer* getInfoLayer() const { return m_pInfo; }
    engine::Menu* getOkMenu() const { return m_pOkMenu; }

    engine::Ref* m_pTarget = nullptr;             // owner; null: no call
    engine::ObjectSelector m_pfnCallback = nullptr; // called with the pop-up when it closes

private:
    void setHour(int i, int hour, int languageType);

    engine::Layer* m_pInfo = nullptr;              // texts and OK (a child)
    engine::Sprite* m_pGoldCaption = nullptr;      // "Clear_Brofont_B" in the language
    engine::AtlasLabel* m_pGoldLabel = nullptr;    // the tribute gold
    engine::Sprite* m_pTimeCaption = nullptr;      // "Clear_TimeFont_D" in the language
    engine::AtlasLabel* m_pHourLabel[2] = {};      // the two tribute hours
    engine::Sprite* m_pHourSuffix[2] = {};         // the picture after each hour
    std::string m_strSuffix[2];                    // the file each suffix shows
    engine::Sprite* m_pMiddle = nullptr;           // between the two hours
    engine::Menu* m_pOkMenu = nullptr;             // OK
    DRUSpriteNode* m_pClear = nullptr;             // "371_Continent_Clear.ap"
    DRUSpriteNode* m_pFirework[3] = {};            // "370_Firework.ap" animations 0-2
    bool m_bSide = false;                          // next firework goes left (true) or right
    bool m_bActivation = false;                    // open
    bool m_bBuilt = false;                         // initPopupTribute ran
};

// The option pop-up of the world map and the continent screen. For now it has only the interface its
// scenes call: it is built hidden, never opens (an opening is logged), and answers the touches and
// the cloud polling of its scenes as a closed pop-up does. Its switches, language arrows and cloud
// part fill in behind the same interface.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"

class PopupOption : public engine::LayerColor {
public:
    static PopupOption* create();

    // Builds the pop-up hidden (colour (0, 0, 0, 128)). The owning scene adds it at z 5.
    bool initPopupOption();
    // Opens the pop-up. Not built yet: logs "PopupOption: open" and stays closed.
    void openPopupOption();
    // The OK button's and the back key's close: hidden, closed. Nothing happens when it is closed.
    void closePopupOption();
    // Cloud restore and save progress, polled by the owning scene each frame once the pop-up exists.
    void connectProcess();

    // While open the scene sends touches only here; the answer is whether the pop-up took them.
    bool touchBegan(const engine::Point& point);
    bool touchMoved(const engine::Point& point);
    void touchEnded(const engine::Point& point);

    virtual bool getActivation() const { return m_bActivation; }

protected:
    PopupOption() = default;

private:
    bool m_bActivation = false; // open
};

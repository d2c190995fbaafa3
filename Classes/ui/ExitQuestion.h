// The extras of the exit question that the touch-to-start screen, the world map and the field map
// put on their yes/no pop-up while it is open: a shop button that is never given a picture, the
// close mark in the corner, and the banner advertisement. The screen keeps its own `PopupYesNo`,
// its yes and no answers and its callbacks; this holds the two extras between openings.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"

class PopupYesNo;
class QMDBtn;

namespace engine {
class Menu;
}

class ExitQuestion {
public:
    ExitQuestion();
    ~ExitQuestion();

    // Puts the shop button (at (568, 470), calling `shop` on `target`) and the close mark (at
    // (886, 375), z `closeZ`, calling `close`) on `popup` unless they are on it, then shows the
    // banner. The close mark is made at the first opening.
    void attach(PopupYesNo* popup, engine::Ref* target, engine::ObjectSelector shop, engine::ObjectSelector close,
                int closeZ);
    // Takes both off the question, hides it and hides the banner.
    void cleanUp(PopupYesNo* popup);

    // Java's shop page for the build's market ("JniCallShop").
    static void callShop();

    QMDBtn* getShopBtn() const { return m_pShopBtn.get(); }
    engine::Menu* getCloseMenu() const { return m_pCloseMenu.get(); }

private:
    engine::RefPtr<QMDBtn> m_pShopBtn;         // on the question while open; never gets an image
    engine::RefPtr<engine::Menu> m_pCloseMenu; // the question's close mark, on it while open
};

// The bot's view of a battle: the field as the player sees it (bases, lines, focused attacks), the
// clock and speed, and the battle's pause, question, message and result pop-ups.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/BotView.h"
#include "battle/ConnectTestis.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameScene.h"
#include "battle/IngameSceneHooks.h"
#include "battle/PopupIngameResult.h"
#include "battle/Testis.h"
#include "core/GameInfoMgr.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"

namespace {

// A base's centre in window points and the radius a finger can safely aim within.
struct Spot {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
};

// A base's position is relative to its parent, so the parent converts it to world space before y
// is flipped; without a parent it is used as it stands.
Spot spotOf(Testis* base) {
    Spot spot;
    engine::Point centre = base->getPosition();
    if (engine::Node* parent = base->getParent()) centre = parent->convertToWorldSpace(centre);
    spot.x = centre.x;
    spot.y = BotView::windowY(centre.y);
    // The body answers touches within about two thirds of its parts; a third of the box is safe.
    const engine::Rect box = base->getBox();
    // Uses the shorter side: a 90 x 60 box gives 20. The floor of 8 applies once that side is
    // under 24.
    spot.radius = std::max(8.0f, std::min(box.size.width, box.size.height) / 3.0f);
    return spot;
}

// NaN and infinity print as "0.00", so the count of fields and their format stay the same.
std::string fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(v) ? v : 0.0f);
    return text;
}

// The position in the list is the ID the bot sees; -1 means the base is not in it.
int indexOf(const std::vector<Testis*>& bases, const Testis* base) {
    const auto it = std::find(bases.begin(), bases.end(), base);
    return it == bases.end() ? -1 : static_cast<int>(it - bases.begin());
}

void describeField(BotView& view, IngameScene* scene) {
    // One copy of the list serves both loops, so the IDs in the base lines and in the line lines
    // refer to the same positions.
    const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
    for (size_t i = 0; i < bases.size(); ++i) {
        Testis* base = bases[i];
        // A null entry gets no line but keeps its place, so the IDs after it don't shift.
        if (!base) continue;
        const Spot spot = spotOf(base);
        const float count = base->getTestisCnt();
        // The count is cut, not rounded: 12.9 units show as 12. A non-finite count becomes 0
        // first, because converting it to int is undefined.
        view.line("base", std::to_string(i) + " " + std::to_string(static_cast<int>(base->getTestisType())) + " " +
                              std::to_string(std::isfinite(count) ? static_cast<int>(count) : 0) + " " + fixed(spot.x) + " " +
                              fixed(spot.y) + " " + fixed(spot.radius) + " " +
                              std::to_string(static_cast<int>(base->getTestisShape())) + " " +
                              std::to_string(base->getConnectCnt()) + " " +
                              std::to_string(base->getTestisStat().nMaxLine));
        if (base->getTestisType() == TESTIS_TYPE_USER && (base->getTadpoleAtkType() == 1 || base->getTadpoleAtkType() == 2)) {
            view.line("grpatk", std::to_string(i) + " " + (base->getGrpWarpAtk() ? "1" : "0"));
        }
    }
    for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
        if (!line || line->getIsDisconnect()) continue;
        // A connection whose end is no longer in the list has no ID to print and is dropped.
        const int from = indexOf(bases, line->getFrom()), to = indexOf(bases, line->getTo());
        if (from < 0 || to < 0) continue;
        // The camp is read from the sending base as it is now, not stored with the line.
        const int camp = static_cast<int>(line->getFrom()->getTestisType());
        // Adds both directions: 3 forward and 2 backward units print as 5.
        const size_t units = line->getForwardUnits().size() + line->getBackwardUnits().size();
        view.line("line", std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(camp) + " " +
                              std::to_string(units) + " " + (line->getIsConfront() ? "1" : "0"));
    }
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The double overload keeps the fraction, so 93.5 seconds prints as "93.50".
    view.value("battleTime", static_cast<double>(scene->getBattleTime()));
    view.value("speed", static_cast<long long>(game->getSpdIdx()));
    // battleOver is 1 for any end state, won only for kWon; a battle that ended without a win
    // reads 1 and 0.
    view.value("battleOver", static_cast<long long>(scene->getEndState() != IngameScene::kRunning ? 1 : 0));
    view.value("won", static_cast<long long>(scene->getEndState() == IngameScene::kWon ? 1 : 0));
    view.value("grpPerIdx", static_cast<long long>(IngameLogicMgr::getInstance()->getGrpPerIdx()));
}

// Null for a missing or empty menu, which tapNode turns into no line at all.
const engine::Node* firstItem(const engine::Menu* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

} // namespace

// The field is described even under a pop-up; only the tap lines depend on what covers the screen.
// Pop-ups are written pause, question, message, result, to keep the topmost last.
void describeBattle(BotView& view) {
    auto* scene = view.layerAs<IngameScene>();
    if (!scene) return;
    view.value("stage", static_cast<long long>(GameInfoMgr::getInstance()->getCurStage()));
    describeField(view, scene);

    IngameResultPopup* result = scene->getResultPopup();
    // Worked out before the other pop-ups so that it counts as covering, though its own lines are
    // written after theirs.
    const bool resultOpen = result && result->getActivation();
    bool covered = resultOpen;
    if (IngameOptionPopup* pause = scene->getOptionPopup(); pause && pause->getActivation()) {
        view.popup("pause");
        covered = true;
    }
    if (PopupYesNo* question = scene->getQuestionPopup(); question && question->getActivation()) {
        covered = true;
        view.popup("question");
        view.tapNode("question-yes", firstItem(question->getYesMenu()));
        view.tapNode("question-no", firstItem(question->getNoMenu()));
    }
    if (PopupSystem* message = scene->getMessagePopup(); message && message->getActivation()) {
        covered = true;
        view.popup("message");
        view.tapNode("message-ok", firstItem(message->getOkMenu()));
    }
    if (resultOpen) {
        view.popup("result");
        // A result pop-up of another class gets the popup line but no values and no tap.
        if (auto* page = dynamic_cast<PopupIngameResult*>(result)) {
            view.value("stars", static_cast<long long>(page->getStars()));
            view.value("resultGold", static_cast<long long>(GameInfoMgr::getInstance()->getGetGold()));
            view.value("resultReady", static_cast<long long>(page->isDoneArmed() ? 1 : 0));
            // The button is offered only once it is armed and until the page starts leaving, so
            // the bot waits for resultReady 1 rather than tapping early.
            if (page->isDoneArmed() && !page->getIsLeaving()) view.tapNode("done", page->getDoneItem());
        }
        return;
    }
    // The battle's own buttons, while no pop-up covers them.
    if (covered || scene->getEndState() != IngameScene::kRunning) return;
    // isActive decides whether the button takes touches; tapNode then also drops it if its sprite
    // or a parent is hidden.
    if (QMDBtn* speed = scene->getSpeedBtn(); speed && speed->isActive()) view.tapNode("speed", speed->getSprite());
    if (QMDBtn* pause = scene->getPauseBtn(); pause && pause->isActive()) view.tapNode("pause", pause->getSprite());
}

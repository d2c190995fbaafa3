// The battle field: set-up from the stage records, the per-frame driver and the touch commands.
#include "battle/IngameLayer.h"

#include <string>

#include "battle/AITestis.h"
#include "battle/ArrowSprite.h"
#include "battle/BladeTrail.h"
#include "battle/ConnectTestis.h"
#include "DRULib/DRULib.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLayerHooks.h"
#include "battle/IngameLogicMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "battle/TestisNodeView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace {

// Returns a reference to the one shared pointer, so the setter assigns through it and every field
// sees the same maker. It is null until setStageObjects is called, and users check for that.
IngameStageObjects*& stageObjects() {
    static IngameStageObjects* objects = nullptr;
    return objects;
}

// Shared like the pointer above; an empty factory is a valid state that initIngameLayer tests for.
TestisView::Factory& testisViews() {
    static TestisView::Factory views;
    return views;
}

// Copies of the registry's lists that hold their members: a member that removes itself during the
// walk stays alive until the walk is over.
template <class T>
std::vector<engine::RefPtr<T>> holding(const std::vector<T*>& list) {
    std::vector<engine::RefPtr<T>> held;
    held.reserve(list.size());
    // Null entries are kept as empty pointers, so the result matches the list in length and order,
    // and loops over it test each entry where null is possible.
    for (T* item : list) held.emplace_back(item);
    return held;
}

} // namespace

// Only the pointer is stored, so the maker must outlive the fields that use it, or be replaced
// with null first.
void IngameLayer::setStageObjects(IngameStageObjects* objects) { stageObjects() = objects; }

IngameStageObjects* IngameLayer::getStageObjects() { return stageObjects(); }

// Read only in initIngameLayer, so a change reaches the next field that is set up, not one already
// built.
void IngameLayer::setTestisViews(TestisView::Factory views) { testisViews() = std::move(views); }

IngameLayer::IngameLayer() = default;

IngameLayer::~IngameLayer() {
    if (getParent()) removeFromParentAndCleanup(true);
}

bool IngameLayer::initIngameLayer() {
    if (!init()) return false;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int stage = game->getCurStage();

    // The remainder of a negative number is negative in C++, hence the second step: stage 9 gives
    // 2 and "C", stage -1 gives -1 + 7 = 6 and "G".
    const char letter = static_cast<char>('A' + (stage % 7 + 7) % 7);
    engine::Sprite* background =
        ResourceManager::getInstance()->createSpr((std::string(kBackgroundFolder) + letter + ".jpg").c_str());
    background->setPosition(568, 320);
    addChild(background, 0);

    m_pBladeTrail = BladeTrail::bladeWithMaximumPoint(kTrailPoints);
    // The field also works without a trail or an arrow; the other methods test both pointers
    // before use.
    if (m_pBladeTrail) {
        m_pBladeTrail->setAutoDim(true);
        addChild(m_pBladeTrail, 1);
    }

    m_pArrow = ArrowSprite::createArrow();
    if (m_pArrow) {
        // Anchored at the middle of its left edge, so the arrow begins at the position showArrowAt
        // gives it, the centre of the source base.
        m_pArrow->setAnchorPoint(engine::Point(0.0f, 0.5f));
        m_pArrow->setVisible(false);
        addChild(m_pArrow, 1);
    }

    // The stage records must be in place before the three add steps below read them from
    // DefaultData.
    game->setStageInfo(stage);
    // Cleared before the add steps register anything; later it would throw out the new stage's own
    // objects.
    IngameLogicMgr::getInstance()->clear();
    // The factory has to be chosen before addAITestis creates the first base.
    if (testisViews()) {
        TestisView::setFactory(testisViews());
    } else {
        TestisNodeView::install();
    }
    addAITestis();
    addWall();
    addEstrogen();
    return true;
}

// Bases of the player's camp are created as AITestis too. The loop relies on the camp constants
// from user to COM4 being consecutive.
void IngameLayer::addAITestis() {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    DefaultData* data = DefaultData::getInstance();
    for (int camp = TESTIS_TYPE_USER; camp <= TESTIS_TYPE_COM4; ++camp) {
        const std::vector<TESTIS_INFO>* list = data->getStageTestisList(camp);
        if (!list) continue;
        for (const TESTIS_INFO& record : *list) {
            AITestis* base = AITestis::createTestis(static_cast<TESTIS_TYPE>(camp), record);
            if (!base) continue;
            registry->addTestis(base);
            addChild(base, 2);
            // Comes last, when the base is already registered and on the field.
            base->addTestisInfo();
        }
    }
}

void IngameLayer::addWall() {
    const std::vector<WALL_INFO>& walls = DefaultData::getInstance()->vecWallInfo;
    // Tested before the maker, so a stage without walls logs nothing when no maker is set.
    if (walls.empty()) return;
    IngameStageObjects* objects = stageObjects();
    if (!objects) {
        engine::log("IngameLayer: no wall maker, %zu walls of stage %d left out", walls.size(),
                    GameInfoMgr::getInstance()->getCurStage());
        return;
    }
    for (const WALL_INFO& record : walls) {
        IngameWall* wall = objects->createWall(record);
        // A wall without a node can't be shown, so it is not registered either; field and registry
        // keep the same set.
        if (!wall || !wall->getWallNode()) continue;
        addChild(wall->getWallNode(), 2);
        IngameLogicMgr::getInstance()->addWall(wall);
    }
}

void IngameLayer::addEstrogen() {
    const std::vector<ESTROGEN_INFO>& records = DefaultData::getInstance()->vecEstrogenInfo;
    if (records.empty()) return;
    IngameStageObjects* objects = stageObjects();
    if (!objects) {
        engine::log("IngameLayer: no hazard-item maker, %zu hazard records of stage %d left out", records.size(),
                    GameInfoMgr::getInstance()->getCurStage());
        return;
    }
    for (const ESTROGEN_INFO& record : records) {
        // Only reported here: the copy loop below then runs zero times, and the other records are
        // still placed.
        if (record.nCopies < 1) {
            engine::log("IngameLayer: a hazard record of stage %d places %d copies; none shown",
                        GameInfoMgr::getInstance()->getCurStage(), record.nCopies);
        }
        // Copies start together; each picks its own target when it comes into view.
        for (int copy = 0; copy < record.nCopies; ++copy) {
            // The item receives the clock as a pointer, so setBattleTime must have been called by
            // now. The field is passed along as the object that removeEstrogen belongs to.
            Estrogen* item = objects->createEstrogen(record, m_pBattleTime, this);
            engine::Node* node = item ? objects->getEstrogenNode(item) : nullptr;
            if (!node) continue;
            addChild(node, 3);
            IngameLogicMgr::getInstance()->addEstrogen(item);
        }
    }
}

// Unregisters first, while the item is surely still there, then detaches the node. The parent test
// makes a repeated call, or one for a node standing elsewhere, leave the tree alone.
void IngameLayer::removeEstrogen(Estrogen* item) {
    if (!item) return;
    IngameLogicMgr::getInstance()->removeEstrogen(item);
    IngameStageObjects* objects = stageObjects();
    engine::Node* node = objects ? objects->getEstrogenNode(item) : nullptr;
    if (node && node->getParent() == this) removeChild(node, true);
}

// A line is finished when it has no children left. The walk uses a held copy because
// removeConnectTestis changes the registry's list, and because the line must survive between being
// unregistered and being detached.
void IngameLayer::removeConnect() {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    for (const engine::RefPtr<ConnectTestis>& line : holding(registry->getVecConnectTestis())) {
        if (!line || line->getChildrenCount() > 0) continue;
        registry->removeConnectTestis(line.get());
        line->removeFromParentAndCleanup(true);
    }
}

void IngameLayer::update(float dt) {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    DRULib* geometry = DRULib::getInstance();

    // Done first, so finished lines take no part in the rest of the frame.
    removeConnect();

    // The arrow tells in advance whether a line would be refused by a wall.
    if (m_pArrow && m_pArrow->isVisible()) {
        m_pArrow->setIsCross(registry->isCrossToWall(PT_LINE{m_pArrow->getStartPoint(), m_pArrow->getLastPoint()}));
    }

    // One swipe segment per sample: a fast swipe is cut over the next frames, also after the lift.
    m_fCutTime += IngameLogicMgr::getBattleTimeStep(dt);
    // At most one segment is tested per frame, and the timer restarts from zero instead of
    // carrying over the excess, so a long frame does not bring several cuts at once.
    if (m_fCutTime > kCutSampleTime) {
        m_fCutTime = 0.0f;
        if (m_vecCutPoints.size() >= 2) {
            const engine::Point first = m_vecCutPoints[0], second = m_vecCutPoints[1];
            if (geometry->pt2ptDistance(first, second) > kCutMinSegment) registry->checkCutLine(first, second);
            // Only the older point goes; the newer one starts the next segment. Four points thus
            // give three samples, and the last point stays behind. Segments that are too short are
            // used up in the same way, just untested.
            m_vecCutPoints.erase(m_vecCutPoints.begin());
        }
    }

    // The frame works on copies of both lists, because turns and pick-ups may add or remove
    // members. A base added during the walk gets its first update in the next frame.
    const std::vector<Testis*> bases = registry->getVecTestis();
    const std::vector<Estrogen*> items = registry->getVecEstrigen();
    const std::vector<engine::RefPtr<Testis>> heldBases = holding(bases);
    IngameStageObjects* objects = stageObjects();
    std::vector<engine::RefPtr<engine::Node>> heldItems;
    if (objects) {
        // The item's node is held until the end of the frame, so removeEstrogen can take it off
        // the field during a pick-up without destroying it at once.
        for (Estrogen* item : items) heldItems.emplace_back(objects->getEstrogenNode(item));
    }
    // Each base finishes its update, turn and pick-ups before the next one starts, so later bases
    // already see what earlier ones did in this frame.
    for (const engine::RefPtr<Testis>& base : heldBases) {
        base->update(dt);
        computerTurn(base.get(), bases);
        hazardPickUp(base.get(), items);
    }

    // The list is read again after the bases, so lines added by computer turns just now are
    // updated in the same frame. The same goes for the focused-attack units at the end.
    for (const engine::RefPtr<ConnectTestis>& line : holding(registry->getVecConnectTestis())) {
        if (line) line->update(dt);
    }
    for (IngameWall* wall : registry->getVecWall()) {
        engine::RefPtr<engine::Node> node(wall ? wall->getWallNode() : nullptr);
        if (node) node->update(dt);
    }
    if (objects) {
        for (Estrogen* item : items) objects->updateEstrogen(item, dt);
    }
    for (const engine::RefPtr<TadpoleNode>& unit : holding(registry->getVecGrpTadpole())) {
        if (unit) unit->update(dt);
    }
}

// Does nothing until the base's AI time reaches kComputerTurn and it is able to attack. If comAI
// finds no target, nothing is started and the next frame asks again.
void IngameLayer::computerTurn(Testis* base, const std::vector<Testis*>& bases) {
    if (!IngameLogicMgr::isComputer(base->getTestisType())) return;
    if (base->getAITime() < kComputerTurn || !base->isPossibleAttack()) return;
    auto* computer = dynamic_cast<AITestis*>(base);
    Testis* target = computer ? computer->comAI(bases) : nullptr;
    if (!target) return;
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // Attack type 2 sends a focused attack, which needs no free line to the target. The others
    // draw a line, unless this one exists already or a wall stands in between.
    if (base->getTestisInfo().nAtkType == 2) {
        registry->goGrpAtk(base, target);
        return;
    }
    if (registry->hasConnect(base, target)) return;
    if (registry->isCrossToWall(PT_LINE{base->getPosition(), target->getPosition()})) return;
    registry->addConnectTestis(base, target, this);
}

void IngameLayer::hazardPickUp(Testis* base, const std::vector<Estrogen*>& items) {
    IngameStageObjects* objects = stageObjects();
    if (!objects || base->getTestisType() != TESTIS_TYPE_USER) return;
    // Larger shapes reach further: shape 3 gives 45 + 15 = 60. The distance must be below this,
    // not equal to it.
    const float reach = 45.0f + 5.0f * static_cast<float>(base->getTestisShape());
    // The loop goes on after a hit, so one base can meet several items in a frame. The item's
    // count is asked anew for each base, so what an earlier base did to it is taken into account.
    for (Estrogen* item : items) {
        // An item still waiting for its appear delay is not on the field yet.
        if (objects->getEstrogenCnt(item) < 1 || !objects->isEstrogenShown(item)) continue;
        engine::Node* node = objects->getEstrogenNode(item);
        if (!node) continue;
        if (DRULib::getInstance()->pt2ptDistance(node->getPosition(), base->getPosition()) < reach) {
            objects->estrogenCollision(item, base);
        }
    }
}

// The arrow's visibility is also command state: touchEndEvent reads a visible arrow as a drag and
// a hidden one as a second tap.
void IngameLayer::showArrowAt(Testis* base) {
    if (!m_pArrow) return;
    m_pArrow->setPosition(base->getPosition());
    m_pArrow->setVisible(true);
}

void IngameLayer::hideArrow() {
    if (!m_pArrow) return;
    m_pArrow->setVisible(false);
    m_pArrow->setPosition(0, 0);
    m_pArrow->setDest(engine::Point(0, 0));
}

// Takes the pointer by reference so that the member itself becomes null. Null is accepted, which
// lets touchEndEvent release a target that was never set.
void IngameLayer::releaseTestis(Testis*& base) {
    if (!base) return;
    base->unselectAni();
    base->setSelected(false);
    base = nullptr;
}

void IngameLayer::touchBeganEvent(const engine::Point& point) {
    m_bEstrogenTouched = false;
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // Hazard items are tested before bases, so an item lying over a base takes the touch. The flag
    // then makes the move and end events of this touch do nothing.
    if (IngameStageObjects* objects = stageObjects()) {
        for (Estrogen* item : registry->getVecEstrigen()) {
            if (objects->isEstrogenTouch(item, point)) {
                m_bEstrogenTouched = true;
                return;
            }
        }
    }
    for (Testis* base : registry->getVecTestis()) {
        if (!base->isTouch(point)) continue;
        SoundManager::getInstance()->playButtonEffect();
        // Without a source this is a first tap or the start of a drag, and the arrow appears. With
        // one it is the second tap, and hiding the arrow marks it as such. Tapping the source
        // again makes it its own target, which goGrpAtk refuses.
        if (!m_pSource) {
            m_pSource = base;
            base->setSelected(true);
            showArrowAt(base);
        } else {
            m_pTarget = base;
            base->setSelected(true);
            if (m_pArrow) m_pArrow->setVisible(false);
        }
        return;
    }
    // Away from every base and item: a swipe begins.
    m_vecCutPoints.clear();
    // The swipe's first point, from which touchMoveEvent measures its spacing.
    m_vecCutPoints.push_back(point);
    if (m_pBladeTrail) m_pBladeTrail->push(point);
}

void IngameLayer::touchMoveEvent(const engine::Point& previous, const engine::Point& point) {
    if (m_bEstrogenTouched) return;
    DRULib* geometry = DRULib::getInstance();
    if (!m_pSource) {
        // The trail gets every point so that it looks smooth, while the cut list takes only points
        // far enough from the last one kept.
        if (!m_vecCutPoints.empty() && geometry->pt2ptDistance(point, m_vecCutPoints.back()) > kCutPointSpacing) {
            m_vecCutPoints.push_back(point);
        }
        if (m_pBladeTrail) m_pBladeTrail->push(point);
        return;
    }
    // A base of another camp can be the source, but dragging from it does nothing; touchEndEvent
    // lets it go.
    if (m_pSource->getTestisType() != TESTIS_TYPE_USER) return;

    if (m_pSource->isPossibleAttack() && m_pArrow && m_pArrow->isVisible()) m_pArrow->setDest(point);

    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        // The source is passed over, so it stays selected while the others are deselected on the
        // way.
        if (base == m_pSource) continue;
        if (base->isTouch(point)) {
            // Staying on the same target keeps it selected: no flash restart on every move.
            if (m_pTarget && m_pTarget != base) m_pTarget->setSelected(false);
            m_pTarget = base;
            if (!base->getIsSelected()) base->setSelected(true);
            return;
        }
        base->setSelected(false);
    }

    // Reached only when the finger is on no base other than the source. The distance is between
    // two successive touch events, so it measures speed: leaving an own base quickly hands the
    // drag on, leaving it slowly just drops the target below.
    if (geometry->pt2ptDistance(previous, point) > kHandOverMove && m_pTarget &&
        m_pTarget->getTestisType() == TESTIS_TYPE_USER && m_pTarget->isPossibleAttack()) {
        // The drag passed over an own base and leaves it: it goes on from that base.
        m_pSource->setSelected(false);
        m_pSource = m_pTarget;
        m_pTarget = nullptr;
        m_pSource->setSelected(true);
        showArrowAt(m_pSource);
    }
    // Forgetting the target here means that lifting the finger away from the bases gives no
    // command.
    if (m_pTarget) {
        m_pTarget->setSelected(false);
        m_pTarget = nullptr;
    }
}

void IngameLayer::touchEndEvent(const engine::Point& point) {
    if (m_bEstrogenTouched) return;
    if (!m_pSource) {
        // The end point is kept without the spacing test, so the swipe reaches to where the finger
        // lifted. update goes on testing the remaining segments afterwards.
        m_vecCutPoints.push_back(point);
        if (m_pBladeTrail) m_pBladeTrail->push(point);
        hideArrow();
        return;
    }
    m_pSource->unselectAni();
    // Read before hideArrow at the end of this method, which would erase the difference between a
    // drag and a second tap.
    const bool arrowShown = m_pArrow && m_pArrow->isVisible();
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    if (m_pSource->getTestisType() == TESTIS_TYPE_USER) {
        if (!m_pTarget) {
            // A first tap waits for the second; a touch elsewhere after a first tap lets go.
            if (!arrowShown) {
                m_pSource->setSelected(false);
                m_pSource = nullptr;
            }
        } else {
            // An arrow still shown means the player dragged from source to target, which draws a
            // line unless there is one. A hidden arrow means two taps, which send the focused
            // attack.
            if (arrowShown) {
                if (!registry->hasConnect(m_pSource, m_pTarget)) registry->addConnectTestis(m_pSource, m_pTarget, this);
            } else {
                registry->goGrpAtk(m_pSource, m_pTarget);
            }
            releaseTestis(m_pTarget);
            releaseTestis(m_pSource);
        }
    } else {
        // The source is not the player's, so no command is given and both bases are let go.
        releaseTestis(m_pTarget);
        releaseTestis(m_pSource);
    }
    hideArrow();
}

void IngameLayer::touchCancelEvent(const engine::Point& point) {
    (void)point;
    // Goes over every base, not just source and target, so none stays highlighted whatever the
    // touch had passed over. No command is given.
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) base->setSelected(false);
    m_pSource = nullptr;
    m_pTarget = nullptr;
    // As at the end of a touch, so a cancelled drag leaves no arrow behind.
    hideArrow();
}

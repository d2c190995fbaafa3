// The resource bar: layout, the left button by scene state, the counters and the unit pictures.
#include "ui/TopMenuLayer.h"

#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Builds a row of counters, pictures and buttons from GameInfoMgr's values and later updates it on
// request. initTopMenuLayer comes first, because it stores the visible origin and creates the
// children the other methods work on. Touch points from the owner pass through the three touch
// methods to the buttons, whose callbacks pick the next scene, raise m_bIsLeaving and call
// SceneChange. setAsset and setTributeAsset both write the gold label: the first from the game's
// total, the second by adding to the number already shown.
constexpr const char* kPublic = "Source/Public/";

std::string publicFile(const char* name) { return std::string(kPublic) + name; }

// The shown gold plus a tribute amount, held in the int range.
int saturatedAdd(long long a, long long b) {
    // The sum is taken in 64 bits so that it can pass the int limit before it is held: 2147483600
    // + 100 gives 2147483700, which is returned as 2147483647. A negative sum becomes 0.
    const long long sum = a + b;
    if (sum > 2147483647LL) return 2147483647;
    if (sum < 0) return 0;
    return static_cast<int>(sum);
}

} // namespace

TopMenuLayer* TopMenuLayer::create() {
    TopMenuLayer* bar = new TopMenuLayer();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

TopMenuLayer::TopMenuLayer() = default;

TopMenuLayer::~TopMenuLayer() {
    // Only a bar that still has a parent detaches itself, so the parent does not keep a child
    // pointer to a destroyed member.
    if (getParent()) removeFromParentAndCleanup(true);
}

// Maps a unit type to its picture letter in two steps: first into the valid range, then down to
// the 20 letters. Type 3 gives 'C', type 33 gives 'T' without a log line, and type 0 is logged and
// gives 'A'.
char TopMenuLayer::tadpoleLetter(int type) {
    if (type < TADPOLE_TYPE_MIN || type > TADPOLE_TYPE_MAX) {
        const int clamped = type < TADPOLE_TYPE_MIN ? TADPOLE_TYPE_MIN : TADPOLE_TYPE_MAX;
        engine::log("TopMenuLayer unit type %d out of 1-45, shown as %d", type, clamped);
        type = clamped;
    }
    // Types from 21 up share the picture of type 20, so the letter never goes past 'T'.
    if (type > 20) type = 20;
    return static_cast<char>('A' + type - 1);
}

// Picks the x of a left-hand item. With fixed 105 and offset 45, an origin of 80 gives 125, while
// an origin of exactly 64 still gives 105. It reads m_fOriginX, so that must be set before any
// item is placed.
float TopMenuLayer::shifted(float fixed, float offset) const {
    return m_fOriginX > kOriginShiftFrom ? m_fOriginX + offset : fixed;
}

QMDBtn* TopMenuLayer::makeButton(const std::string& image, float x, float y,
                                 void (TopMenuLayer::*callback)(engine::Ref*)) {
    QMDBtn* button = QMDBtn::create();
    button->initQMDBtn(image.c_str(), false, 1.0f);
    button->setPosition(x, y);
    // The button gets a plain pointer to this bar along with the member callback, so the bar has
    // to be alive whenever the button fires.
    button->m_pTarget = this;
    button->m_pfnCallback = engine::selector(callback);
    addChild(button, 1);
    return button;
}

engine::AtlasLabel* TopMenuLayer::makeCounter(const char* font, int value, float x) {
    engine::AtlasLabel* label = engine::AtlasLabel::create(std::to_string(value), publicFile(font), kFontCellWidth,
                                                           kFontCellHeight, '0');
    // The centred anchor keeps a counter in the middle of its slot as its number of digits
    // changes.
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    label->setPosition(x, 613.0f);
    addChild(label, 1);
    return label;
}

bool TopMenuLayer::initTopMenuLayer() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Stored before anything is laid out, because shifted reads it here and again in later
    // setTadpole calls.
    m_fOriginX = engine::Director::getInstance()->getVisibleOrigin().x;
    ResourceManager* resources = ResourceManager::getInstance();

    engine::Sprite* back = resources->createSpr(publicFile("Pblic_ResourceTap.png").c_str());
    back->setAnchorPoint(engine::Point(0.5f, 1.0f));
    back->setPosition(568.0f, 640.0f);
    addChild(back);

    const float leftX = shifted(105.0f, 45.0f);
    // The shop and back buttons share one position; the scene state below decides which of them is
    // visible and active.
    m_pShopBtn = makeButton("Source/Public_Charge.png", leftX, 530.0f, &TopMenuLayer::cashCallback);
    m_pBackBtn = makeButton("Source/Public_BackButton.png", leftX, 530.0f, &TopMenuLayer::backCallback);
    m_pDnaBtn = makeButton(publicFile("ClassName_A.png"), 510.0f, 613.0f, &TopMenuLayer::cash2Callback);
    m_pBroBtn = makeButton(publicFile("ClassName_A.png"), 690.0f, 613.0f, &TopMenuLayer::cashCallback);
    // These two are hidden but still receive touches from the touch methods, which makes the
    // counters themselves tappable.
    m_pDnaBtn->setVisible(false);
    m_pBroBtn->setVisible(false);

    engine::Sprite* plate = resources->createSpr(publicFile("Pblic_SpermNameTap.png").c_str());
    plate->setPosition(shifted(215.0f, 145.0f), 605.0f);
    addChild(plate);
    const struct {
        const char* file;
        float x, y;
    } icons[] = {{"Public_ResourceEtr.png", 425.0f, 612.0f},
                 {"Public_ResourceBro.png", 615.0f, 613.0f},
                 {"Public_ResourceGold.png", 830.0f, 613.0f}};
    for (const auto& icon : icons) {
        engine::Sprite* sprite = resources->createSpr(publicFile(icon.file).c_str());
        sprite->setPosition(icon.x, icon.y);
        addChild(sprite);
    }

    m_pDnaLabel = makeCounter("Public_EtrFont.png", game->getDna(), 500.0f);
    m_pBroLabel = makeCounter("Public_Brofont.png", game->getBroccoli(), 685.0f);
    m_pGoldLabel = makeCounter("Public_GoldFont.png", game->getGold(), 910.0f);

    const SCENE_STATE state = game->getSceneState();
    // In the shop the counter areas are switched off, since their callbacks lead to the shop.
    if (state == SCENE_STATE_SHOP) {
        m_pDnaBtn->setActivation(false);
        m_pBroBtn->setActivation(false);
    }
    const bool worldMap = state == SCENE_STATE_WORLDMAP;
    m_pShopBtn->setVisible(worldMap);
    m_pShopBtn->setActivation(worldMap);
    m_pBackBtn->setVisible(!worldMap);
    m_pBackBtn->setActivation(!worldMap);

    m_bIsLeaving = false;
    // m_nShownTadpole still holds its "none" value on the first build, so this call does not
    // return early and creates both pictures.
    setTadpole();
    return true;
}

// Goes one level up: exploration to continent, continent to world map, and any other state to
// SCENE_STATE_PRE. On the world map there is nothing above, so it returns with m_bIsLeaving
// untouched.
void TopMenuLayer::backCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const SCENE_STATE state = game->getSceneState();
    engine::log("backCallback 263 GAMEINFO_MGR->getSceneState()=%d", static_cast<int>(state));
    switch (state) {
    case SCENE_STATE_WORLDMAP:
        engine::log("backCallback 267 SCENE_STATE_WORLDMAP");
        return;
    case SCENE_STATE_CONTINENT:
        engine::log("backCallback 272 SCENE_STATE_CONTINENT");
        // Raised before SceneChange, so code that runs during the change already sees the bar as
        // leaving.
        m_bIsLeaving = true;
        game->SceneChange(SCENE_STATE_WORLDMAP);
        return;
    case SCENE_STATE_EXPLORATION:
        engine::log("backCallback 276 SCENE_STATE_EXPLORATION");
        m_bIsLeaving = true;
        game->SceneChange(SCENE_STATE_CONTINENT);
        return;
    default:
        engine::log("backCallback 281 default");
        m_bIsLeaving = true;
        game->SceneChange(SCENE_STATE_PRE);
        return;
    }
}

// Serves both the shop button and the broccoli area. The charge flag is set to true before the
// scene change so that it is in place when the shop starts.
void TopMenuLayer::cashCallback(engine::Ref*) {
    UserInfoMgr::getInstance()->setBroCharge(true);
    SoundManager::getInstance()->playButtonEffect();
    m_bIsLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP);
}

// The DNA area's way into the shop; it differs from cashCallback only in setting the charge flag
// to false.
void TopMenuLayer::cash2Callback(engine::Ref*) {
    UserInfoMgr::getInstance()->setBroCharge(false);
    SoundManager::getInstance()->playButtonEffect();
    m_bIsLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP);
}

// Opens the shop without a sound and leaves the charge flag at its last value.
void TopMenuLayer::chargeScene() {
    m_bIsLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP);
}

void TopMenuLayer::chargeCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    m_bIsLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP);
}

void TopMenuLayer::setTadpole() {
    const int type = GameInfoMgr::getInstance()->getTadpoleType();
    LanguageMgr* language = LanguageMgr::getInstance();
    // Skips the rebuild only when both type and language are unchanged. The language flag is not
    // cleared here, so while it stays raised each call rebuilds both pictures.
    if (type == m_nShownTadpole && !language->getChangeLang()) return;
    m_nShownTadpole = type;
    const char letter = tadpoleLetter(type);
    char name[64];

    // The old picture leaves the bar before its pointer is replaced; otherwise it would stay
    // visible under the new one.
    if (m_pTadpoleSpr) m_pTadpoleSpr->removeFromParent();
    std::snprintf(name, sizeof name, "%sMain_Sperm%c.png", kPublic, letter);
    m_pTadpoleSpr = ResourceManager::getInstance()->createSpr(name);
    m_pTadpoleSpr->setPosition(shifted(90.0f, 30.0f), 613.0f);
    addChild(m_pTadpoleSpr);

    if (m_pNameSpr) m_pNameSpr->removeFromParent();
    std::snprintf(name, sizeof name, "%sClassName_%c", kPublic, letter);
    // The class name is text in a picture, so its file name goes through LanguageMgr, unlike the
    // unit picture's.
    m_pNameSpr = ResourceManager::getInstance()->createSpr(language->getResourceFileName(name).c_str());
    m_pNameSpr->setPosition(shifted(230.0f, 170.0f), 608.0f);
    addChild(m_pNameSpr);
}

void TopMenuLayer::setAsset() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The null checks let the owner ask for a refresh before the labels exist.
    if (m_pDnaLabel) m_pDnaLabel->setString(std::to_string(game->getDna()));
    if (m_pBroLabel) m_pBroLabel->setString(std::to_string(game->getBroccoli()));
    if (m_pGoldLabel) m_pGoldLabel->setString(std::to_string(game->getGold()));
}

// Raises only the shown gold, not the game's own total. With "1200" on the label and 50 at the
// front of the queue it shows "1250" and drops that entry; with an empty queue it adds 0.
void TopMenuLayer::setTributeAsset() {
    if (!m_pGoldLabel) return;
    // The shown number is our own decimal text; anything else reads as 0.
    const long long shown = std::strtoll(m_pGoldLabel->getString().c_str(), nullptr, 10);
    long long add = 0;
    std::deque<int>& queue = GameInfoMgr::getInstance()->tributeGoldQueue;
    if (!queue.empty()) {
        add = queue.front();
        queue.pop_front();
    }
    m_pGoldLabel->setString(std::to_string(saturatedAdd(shown, add)));
}

// Reads the scene state at each touch rather than remembering the one the bar was built for.
QMDBtn* TopMenuLayer::leftButton() const {
    return GameInfoMgr::getInstance()->getSceneState() == SCENE_STATE_WORLDMAP ? m_pShopBtn : m_pBackBtn;
}

void TopMenuLayer::touchBeganEvent(const engine::Point& point) {
    // One null check covers all four buttons, because initTopMenuLayer creates them together.
    if (!m_bMenuEnable || !m_pBackBtn) return;
    leftButton()->touchBegan(point, 1.0f, 1.0f);
    m_pDnaBtn->touchBegan(point, 1.0f, 1.0f);
    m_pBroBtn->touchBegan(point, 1.0f, 1.0f);
}

void TopMenuLayer::touchMoveEvent(const engine::Point& point) {
    if (!m_bMenuEnable || !m_pBackBtn) return;
    leftButton()->touchMoved(point, 1.0f, 1.0f);
    m_pDnaBtn->touchMoved(point, 1.0f, 1.0f);
    m_pBroBtn->touchMoved(point, 1.0f, 1.0f);
}

void TopMenuLayer::touchEndEvent(const engine::Point& point) {
    if (!m_bMenuEnable || !m_pBackBtn) return;
    leftButton()->touchEnded(point, 1.0f, 1.0f);
    m_pDnaBtn->touchEnded(point, 1.0f, 1.0f);
    m_pBroBtn->touchEnded(point, 1.0f, 1.0f);
}

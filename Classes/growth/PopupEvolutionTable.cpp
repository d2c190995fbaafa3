// The class table of the evolution page.
#include "growth/PopupEvolutionTable.h"

#include <string>

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "ui/BtnMgr.h"
#include "ui/QMDBtn.h"
#include "engine/scene/Sprite.h"

namespace {

// Shows the evolution classes on two pages, reached ones as animated figures with names and the
// others as silhouettes. All sprites are built once and hidden; afterwards only their visibility
// changes. checkState derives the whole picture from m_nPage and the current tadpole type, so it
// has to run after a change of either. Opening calls vecBtnEnable(false), and each way of closing
// calls it with true again, a pairing that a new way of closing must keep.
constexpr const char* kFolder = "Source/Evolution/";
// Source and destination both count in full, so the picture's colours are added to what lies
// behind it and black parts leave the background unchanged.
constexpr engine::BlendFunc kAdditive{1, 1};

std::string inFolder(const std::string& file) { return kFolder + file; }

// Turns a class index into the letter of its picture: 0 gives A, 2 gives C and 19 gives T. The
// format needs exactly one %c, and a result longer than 63 characters would be cut off.
std::string lettered(const char* format, int j) {
    char name[64];
    std::snprintf(name, sizeof name, format, 'A' + j);
    return name;
}

} // namespace

PopupEvolutionTable* PopupEvolutionTable::create() {
    auto* table = new PopupEvolutionTable();
    if (!table->init()) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

// Defined here, where QMDBtn is a complete type, because the smart pointer m_pBackBtn may have to
// release its button.
PopupEvolutionTable::~PopupEvolutionTable() = default;

// Places a class in a grid of five columns and two rows. Index 7 is column 2, row 1, giving x = 2
// * 173 + 220 = 566 and y = 369 - 214 = 155. Index 17 gets the same place, since only j % 10
// decides the row.
engine::Point PopupEvolutionTable::classPlace(int j) {
    const int c = j % 5;
    const int r = (j % 10) / 5;
    return engine::Point(static_cast<float>(c * 173 + 220), static_cast<float>(369 - r * 214));
}

// Corrects single silhouettes against their grid place; the cases are zero-based class indices.
// Index 17 moves from (566, 155) to (551, 115), and an index without a case stays where it is.
engine::Point PopupEvolutionTable::silhouetteShift(int j) {
    switch (j) {
    case 7: return engine::Point(-10.0f, 0.0f);
    case 8:
    case 9: return engine::Point(-20.0f, -10.0f);
    case 15: return engine::Point(0.0f, -15.0f);
    case 16: return engine::Point(-20.0f, -15.0f);
    case 17: return engine::Point(-15.0f, -40.0f);
    case 18: return engine::Point(-20.0f, -15.0f);
    case 19: return engine::Point(0.0f, -15.0f);
    default: return engine::Point(0.0f, 0.0f);
    }
}

bool PopupEvolutionTable::initPopupEvolutionTable() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 128})) return false;
    ResourceManager* resources = ResourceManager::getInstance();
    LanguageMgr* lang = LanguageMgr::getInstance();
    auto add = [&](const std::string& file, float x, float y, int z) {
        engine::Sprite* sprite = resources->createSpr(file.c_str());
        sprite->setPosition(x, y);
        // Sprites start hidden so that nothing shows before checkState has chosen the page; the
        // background is the exception and is switched on below.
        sprite->setVisible(false);
        addChild(sprite, z);
        return sprite;
    };

    m_pBackground = add(inFolder("Evolution_EvolPop.png"), 568.0f, 320.0f, 0);
    m_pBackground->setVisible(true);
    // The marks belong to places on a page, not to classes. One set serves both pages, because
    // classPlace repeats its positions on the second page.
    for (int i = 0; i < kPageSize; ++i) {
        const engine::Point place = classPlace(i);
        m_pOpenMarks[static_cast<std::size_t>(i)] = add(inFolder("Evol_OpenMark.png"), place.x, place.y, 0);
        m_pOpenMarks[static_cast<std::size_t>(i)]->setBlendFunc(kAdditive);
        m_pMarks[static_cast<std::size_t>(i)] = add(inFolder("Evol_Mark.png"), place.x, place.y + 60.0f, 1);
    }
    for (int j = 0; j < kClassCount; ++j) {
        const engine::Point place = classPlace(j);
        DRUSpriteNode* node = DRUSpriteNode::spriteWithFile("367_Sperm.ap", false);
        // A missing animation file ends the setup with some children already added and the back
        // button not yet made, so the table must not be opened after a false return.
        if (!node) return false;
        // Animations count from 1 while classes count from 0 here, so index 0 plays animation 1.
        node->setSelectedAni(j + 1);
        node->setLoop(true, -1, 0, -1);
        node->setScale(0.55f);
        node->setPosition(place);
        node->setVisible(false);
        addChild(node);
        m_pClassNodes[static_cast<std::size_t>(j)] = node;

        const engine::Point shift = silhouetteShift(j);
        engine::Sprite* silhouette = add(inFolder(lettered("Silhouette_%c.png", j)), place.x + shift.x, place.y + shift.y, 0);
        silhouette->setScale(0.55f);
        // The anchor at the bottom centre makes the position the silhouette's foot, so its picture
        // extends upwards from there.
        silhouette->setAnchorPoint(engine::Point(0.5f, 0.0f));
        m_pSilhouettes[static_cast<std::size_t>(j)] = silhouette;

        engine::Sprite* name =
            add(lang->getResourceFileName("Source/Public/" + lettered("ClassName_%c", j)), place.x, place.y - 55.0f, 1);
        name->setScale(0.9f);
        m_pClassNames[static_cast<std::size_t>(j)] = name;
        // This lies on the same spot as the class name above; showClass makes sure that only one
        // of the two is visible.
        m_pClassFonts[static_cast<std::size_t>(j)] =
            add(lang->getResourceFileName(inFolder(lettered("EvolCFont_%c", j))), place.x, place.y - 55.0f, 1);
    }
    // Both arrows use one picture, the right one flipped. Index 0 leads back to the first page and
    // index 1 on to the second, which checkState and touchEnded rely on.
    m_pArrows[0] = add(inFolder("Evol_NextPage.png"), 110.0f, 320.0f, 1);
    m_pArrows[0]->setBlendFunc(kAdditive);
    m_pArrows[1] = add(inFolder("Evol_NextPage.png"), 1026.0f, 320.0f, 1);
    m_pArrows[1]->setBlendFunc(kAdditive);
    m_pArrows[1]->setFlipX(true);
    m_pPageMarkL = add(inFolder("PageMark_L.png"), 558.0f, 55.0f, 1);
    m_pPageMarkL->setBlendFunc(kAdditive);
    m_pPageMarkD = add(inFolder("PageMark_D.png"), 578.0f, 55.0f, 1);

    m_pBackBtn = QMDBtn::create();
    m_pBackBtn->initQMDBtn("Source/Public_BackButton.png", true, 1.0f);
    m_pBackBtn->setPosition(130.0f, 550.0f);
    m_pBackBtn->m_pTarget = this;
    m_pBackBtn->m_pfnCallback = engine::selector(&PopupEvolutionTable::backCallback);
    addChild(m_pBackBtn.get(), 1);

    setVisible(false);
    return true;
}

void PopupEvolutionTable::openPopupEvolutionTable() {
    BtnMgr::getInstance()->vecBtnEnable(false);
    // Each opening starts on the first page, and checkState reads the class again, so an evolution
    // since the last opening is shown.
    m_nPage = 0;
    checkState();
    setVisible(true);
    m_bActivation = true;
}

// j counts through all classes, while markIndex is the place on the current page. The two groups
// of three are set to opposite values, which also undoes whatever the other page left on the
// shared marks.
void PopupEvolutionTable::showClass(int j, int markIndex, bool reached) {
    m_pClassNodes[static_cast<std::size_t>(j)]->setVisible(reached);
    m_pOpenMarks[static_cast<std::size_t>(markIndex)]->setVisible(reached);
    m_pClassNames[static_cast<std::size_t>(j)]->setVisible(reached);
    m_pSilhouettes[static_cast<std::size_t>(j)]->setVisible(!reached);
    m_pMarks[static_cast<std::size_t>(markIndex)]->setVisible(!reached);
    m_pClassFonts[static_cast<std::size_t>(j)]->setVisible(!reached);
}

// The shared marks are left alone here, because showClass sets them for the page that is being
// shown.
void PopupEvolutionTable::hideClass(int j) {
    m_pClassNodes[static_cast<std::size_t>(j)]->setVisible(false);
    m_pClassNames[static_cast<std::size_t>(j)]->setVisible(false);
    m_pSilhouettes[static_cast<std::size_t>(j)]->setVisible(false);
    m_pClassFonts[static_cast<std::size_t>(j)]->setVisible(false);
}

void PopupEvolutionTable::checkState() {
    const int type = static_cast<int>(GameInfoMgr::getInstance()->getTadpoleType());
    const int first = m_nPage == 0 ? 0 : kPageSize;
    const int other = m_nPage == 0 ? kPageSize : 0;
    for (int j = other; j < other + kPageSize; ++j) hideClass(j);
    // The class number counts from 1 and j from 0, so with type 3 the indices 0, 1 and 2 appear as
    // reached and index 3 is the first silhouette.
    for (int j = first; j < first + kPageSize; ++j) showClass(j, j - first, j < type);
    m_pArrows[0]->setVisible(m_nPage != 0);
    m_pArrows[1]->setVisible(m_nPage == 0);
    // The marks are built hidden like the rest; a page indicator that never shows would tell the
    // player nothing, so they are shown with the page they mark.
    m_pPageMarkL->setPosition(m_nPage == 0 ? 558.0f : 578.0f, 55.0f);
    // The two page marks swap places between x 558 and 578, so PageMark_L stands left on the first
    // page and right on the second.
    m_pPageMarkD->setPosition(m_nPage == 0 ? 578.0f : 558.0f, 55.0f);
    m_pPageMarkL->setVisible(true);
    m_pPageMarkD->setVisible(true);
}

void PopupEvolutionTable::update(float dt) {
    // Nodes on the hidden page are passed their frame time as well, so a page change needs no
    // extra step for the animations.
    for (DRUSpriteNode* node : m_pClassNodes) node->updateFrame(dt);
}

void PopupEvolutionTable::touchBegan(const engine::Point& point) { m_pBackBtn->touchBegan(point, 1.0f, 1.0f); }

void PopupEvolutionTable::touchMoved(const engine::Point& point) { m_pBackBtn->touchMoved(point, 1.0f, 1.0f); }

void PopupEvolutionTable::touchEnded(const engine::Point& point) {
    m_pBackBtn->touchEnded(point, 1.0f, 1.0f);
    DRULib* dru = DRULib::getInstance();
    // A release outside the background picture dismisses the table with the same steps as close().
    if (!dru->rectForSprite(m_pBackground, 1.0f, 1.0f).containsPoint(point)) {
        BtnMgr::getInstance()->vecBtnEnable(true);
        SoundManager::getInstance()->playButtonEffect();
        setVisible(false);
        m_bActivation = false;
    }
    if (m_nPage == 1) {
        if (dru->rectForSprite(m_pArrows[0], 1.0f, 1.0f).containsPoint(point)) {
            m_nPage = 0;
            checkState();
        }
        // The return keeps one tap from turning two pages: after going back m_nPage is 0, and
        // without it the same point would also be tested against the right arrow.
        return;
    }
    if (dru->rectForSprite(m_pArrows[1], 1.0f, 1.0f).containsPoint(point)) {
        m_nPage = 1;
        checkState();
    }
}

// The table is only hidden, so its sprites remain for the next opening. The back button and
// closePopupEvolutionTable both end up here.
void PopupEvolutionTable::close() {
    BtnMgr::getInstance()->vecBtnEnable(true);
    SoundManager::getInstance()->playButtonEffect();
    setVisible(false);
    m_bActivation = false;
}

void PopupEvolutionTable::backCallback(engine::Ref*) { close(); }

void PopupEvolutionTable::closePopupEvolutionTable() { close(); }

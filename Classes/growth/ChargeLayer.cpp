// The shop's product panel.
#include "growth/ChargeLayer.h"

#include <cmath>
#include <cstdio>

#include "DRULib/DRULib.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// Builds the shop panel and decides which product a tap means. The caller makes the node with
// create and then runs initChargeLayer once, which builds the pieces of every tab up front;
// switching tabs afterwards only changes visibility and button pictures. Amounts, bonuses and
// prices come from the cash table in GameInfoMgr, and the current tab number steers both what is
// shown and how a tap's x is read. A piece that could not be created stays a null pointer, and the
// later steps pass over it.
constexpr const char* kFolder = "Source/Charge/";

std::string image(const char* name) { return std::string(kFolder) + name; }

// A picture whose name carries the language suffix.
std::string languageImage(const char* base) { return LanguageMgr::getInstance()->getResourceFileName(image(base)); }

// The cash-table rows the grids show.
constexpr int kDnaFirstRow = 5;
// Together with the five broccoli rows from 0 and the five DNA rows from 5, these give the table's
// layout: gold in rows 10-13 and the item pack in 14-16. cashRow does no range check, so a new
// cell must have a row behind it.
constexpr int kGoldFirstRow = 10;
constexpr int kPackRows[ChargeLayer::kPackItems] = {14, 15, 16};

const CASH_INFO& cashRow(int row) { return GameInfoMgr::getInstance()->cashInfo[row]; }

// Accepting null here lets the show methods run over a partly built panel without a test at each
// piece.
void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

} // namespace

// Makes only the empty node, handed over autoreleased, so the caller must attach or retain it. The
// contents need a separate initChargeLayer call.
ChargeLayer* ChargeLayer::create() {
    auto* layer = new ChargeLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// On failure nothing is added to the panel and the caller stores null. The pointers kept in the
// members refer to children of this node.
engine::Sprite* ChargeLayer::sprite(const std::string& file, float x, float y, int z) {
    engine::Sprite* s = ResourceManager::getInstance()->createSpr(file.c_str());
    if (!s) return nullptr;
    s->setPosition(x, y);
    addChild(s, z);
    return s;
}

// start is the character in the atlas's first cell, and the other characters follow in code order.
// Prices start at '.' because it comes before the digits: '.' is cell 0, '/' cell 1 and '0' cell
// 2, so one atlas covers the decimal point and the digits.
engine::AtlasLabel* ChargeLayer::label(const std::string& text, const std::string& font, int w, int h, int start,
                                       float x, float y, engine::Point anchor) {
    engine::AtlasLabel* l = engine::AtlasLabel::create(text, font, w, h, start);
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(x, y);
    addChild(l);
    return l;
}

QMDBtn* ChargeLayer::tabButton(const std::string& file, float x, void (ChargeLayer::*callback)(engine::Ref*)) {
    QMDBtn* btn = QMDBtn::create();
    if (!btn || !btn->initQMDBtn(file.c_str(), false, 1.0f)) {
        engine::log("ChargeLayer: the tab button %s could not be built", file.c_str());
        return nullptr;
    }
    // Both tab buttons share this height. They are added at z 1, above the pictures and labels,
    // which are all added at z 0.
    btn->setPosition(x, 470.0f);
    btn->m_pTarget = this;
    btn->m_pfnCallback = engine::selector(callback);
    addChild(btn, 1);
    return btn;
}

bool ChargeLayer::initChargeLayer() {
    // 1. The two tab buttons; the third slot is never built.
    m_pBtn[0] = tabButton(languageImage("Charge_BroL"), 405.0f, &ChargeLayer::broCallback);
    m_pBtn[1] = tabButton(image("Charge_DNAD.png"), 730.0f, &ChargeLayer::dnaCallback);

    // 2. The tab pictures, hidden, standing on their lower edge.
    const std::string tabs[kTabs] = {image("Charge_TapBro.png"), image("Charge_TapDNA.png"), image("Charge_TapGold.png"),
                                     languageImage("Charge_TapPack"), image("Charge_TapFree.png")};
    // The fifth picture, the free one, is created and hidden here, but chkState accepts only tabs
    // 0-3 and so never shows it.
    for (int i = 0; i < kTabs; ++i) {
        m_pTap[i] = sprite(tabs[i], 568.0f, 140.0f);
        if (!m_pTap[i]) continue;
        // With the anchor on the lower edge, y 140 is the bottom of each picture, so pictures of
        // different heights stand on the same line.
        m_pTap[i]->setAnchorPoint(engine::Point(0.5f, 0.0f));
        m_pTap[i]->setVisible(false);
    }

    // 3. The broccoli and DNA grids, one currency sign per cell for both.
    const bool whole = GameInfoMgr::getInstance()->getStoreNum() == kWholePriceStore;
    // The sign goes after a whole price and before a decimal one. In cell 0 the badge column is
    // 163: the whole-price sign stands at 158, right of a price ending at 148, while the dollar
    // sign stands at 78, left of a price starting at 98. These offsets must stay in step with the
    // price labels in buildGrid.
    for (int c = 0; c < kCells; ++c) {
        const float badgeColumn = 163.0f + 215.0f * c;
        m_pCurrency[c] = whole ? sprite(image("Chage_PriceFontC.png"), badgeColumn - 5.0f, 135.0f)
                               : sprite(image("Chage_PriceFont-doller.png"), badgeColumn - 85.0f, 135.0f);
    }
    buildGrid(false);
    buildGrid(true);
    showGrid(true, false);

    // 4. Gold and item pack, hidden.
    buildGold();
    buildItemPack();
    showGold(false);
    showItemPack(false);

    // 5.
    setShown(m_pTap[CHARGE_STATE_BROCCOLI], true);
    // Must run before chkState. The percent labels are built with "0", and showGrid reads their
    // text to decide on the bonus pieces, so showing the tab first would hide every bonus.
    setString();
    chkState(CHARGE_STATE_BROCCOLI);
    return true;
}

// Creates one grid with "0" in every label; setString fills in the real values later. Pictures and
// amounts are spaced 210 apart, badges and prices 215, so the two column positions are computed
// separately.
void ChargeLayer::buildGrid(bool dna) {
    const bool whole = GameInfoMgr::getInstance()->getStoreNum() == kWholePriceStore;
    const std::string font = image(dna ? "Chage_DNAFont.png" : "Chage_BroFont.png");
    const std::string priceFont = image("Chage_PriceFont.png");
    const std::string picture = dna ? image("Chage_DNA.png") : languageImage("Chage_Bro");
    const std::string badge = image(dna ? "Chage_DNAFontB.png" : "Chage_BroFontB.png");
    const std::string mark = image(dna ? "Chage_DNAFontC.png" : "Chage_BroFontC.png");
    Cell* cells = dna ? m_dnaCells : m_broCells;
    for (int c = 0; c < kCells; ++c) {
        const float labelColumn = 103.0f + 210.0f * c;
        const float badgeColumn = 163.0f + 215.0f * c;
        Cell& cell = cells[c];
        cell.picture = sprite(picture, labelColumn, 188.0f);
        cell.amount = dna ? label("0", font, kAmountCellWidth, kAmountCellHeight, '0', labelColumn + 45.0f, 187.0f,
                                  engine::Point(0.0f, 0.5f))
                          : label("0", font, kAmountCellWidth, kAmountCellHeight, '0', labelColumn + 60.0f, 186.0f,
                                  engine::Point(0.0f, 0.5f));
        cell.badge = sprite(badge, badgeColumn - 70.0f, 160.0f);
        cell.percent = label("0", font, kAmountCellWidth, kAmountCellHeight, '0', badgeColumn - 35.0f, 160.0f,
                             engine::Point(0.5f, 0.5f));
        cell.mark = sprite(mark, badgeColumn, 160.0f);
        // A whole price is anchored at its right edge so that longer numbers grow away from the
        // sign behind it; a decimal price is anchored at its left edge and grows away from the
        // sign in front.
        cell.price = whole ? label("0", priceFont, kPriceCellWidth, kPriceCellHeight, '.', badgeColumn - 15.0f, 135.0f,
                                   engine::Point(1.0f, 0.5f))
                           : label("0", priceFont, kPriceCellWidth, kPriceCellHeight, '.', badgeColumn - 65.0f, 135.0f,
                                   engine::Point(0.0f, 0.5f));
    }
}

// Unlike the two grids above, gold gets its final texts here, since setString does not touch these
// cells. The cash table must therefore be loaded before the panel is built.
void ChargeLayer::buildGold() {
    const std::string font = image("Chage_GoldFont.png");
    const std::string priceFont = image("Chage_PriceFont.png");
    for (int c = 0; c < kGoldCells; ++c) {
        const float amountColumn = 151.0f + 270.0f * c;
        const float badgeColumn = 111.0f + 275.0f * c;
        const float priceColumn = 131.0f + 265.0f * c;
        const CASH_INFO& row = cashRow(kGoldFirstRow + c);
        Cell& cell = m_goldCells[c];
        cell.picture = sprite(languageImage("Chage_Gold"), amountColumn - 43.0f, 188.0f);
        cell.amount = label(std::to_string(row.nAmount), font, kAmountCellWidth, kAmountCellHeight, '0', amountColumn,
                            188.0f, engine::Point(0.0f, 0.5f));
        cell.badge = sprite(image("Chage_GoldFontB.png"), badgeColumn, 161.0f);
        cell.percent = label(std::to_string(row.nBonus), font, kAmountCellWidth, kAmountCellHeight, '0',
                             badgeColumn + 35.0f, 161.0f, engine::Point(0.5f, 0.5f));
        cell.mark = sprite(image("Chage_GoldFontC.png"), badgeColumn + 70.0f, 161.0f);
        // Store number 0 is not the whole-price store, so this always prints two decimals, to go
        // with the dollar sign placed 20 points left of the price.
        cell.price = label(priceText(row.fPrice, 0), priceFont, kPriceCellWidth, kPriceCellHeight, '.', priceColumn,
                           138.0f, engine::Point(0.0f, 0.5f));
        m_pGoldSign[c] = sprite(image("Chage_PriceFont-doller.png"), priceColumn - 20.0f, 138.0f);
    }
}

void ChargeLayer::buildItemPack() {
    const std::string pictures[kPackItems] = {languageImage("Chage_Bro"), image("Chage_DNA.png"),
                                              languageImage("Chage_Gold")};
    const char* fonts[kPackItems] = {"Chage_BroFont.png", "Chage_DNAFont.png", "Chage_GoldFont.png"};
    for (int i = 0; i < kPackItems; ++i) {
        m_pPackPicture[i] = sprite(pictures[i], 346.0f + 182.0f * i, 184.0f);
        m_pPackAmount[i] = label(std::to_string(cashRow(kPackRows[i]).nAmount), image(fonts[i]), kAmountCellWidth,
                                 kAmountCellHeight, '0', 403.0f + 175.0f * i, 182.0f, engine::Point(0.0f, 0.5f));
    }
    // The pack is sold as one product: the amounts come from rows 14, 15 and 16, but the single
    // price is read from row 14 alone.
    m_pPackPrice = label(priceText(cashRow(kPackRows[0]).fPrice, 0), image("Chage_PriceFont.png"), kPriceCellWidth,
                         kPriceCellHeight, '.', 523.0f, 147.0f, engine::Point(0.0f, 0.5f));
    m_pPackSign = sprite(image("Chage_PriceFont-doller.png"), 503.0f, 147.0f);
}

std::string ChargeLayer::priceText(float price, int storeNum) {
    char text[32];
    if (storeNum == kWholePriceStore) {
        // The price is rounded to a whole number before it is printed as one: a float handed to
        // "%d" would print garbage.
        const double rounded = std::round(static_cast<double>(price));
        // Infinity, NaN and anything of 2,000,000,000 or more in size become 0, because converting
        // a value that does not fit the integer type is undefined. The bound lies below the 32-bit
        // limit, so the cast to int further down fits as well. Halves round away from zero: 1200.5
        // prints as "1201".
        const long value = std::isfinite(rounded) && std::fabs(rounded) < 2.0e9 ? static_cast<long>(rounded) : 0L;
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        // snprintf cuts an overlong number to the buffer and still ends the text, so a huge price
        // cannot run past the 32 characters.
        std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(price));
    }
    return text;
}

void ChargeLayer::setString() {
    const int store = GameInfoMgr::getInstance()->getStoreNum();
    for (int c = 0; c < kCells; ++c) {
        // Cell 0 shows product 4, thus broccoli row 4 and DNA row 9; cell 1 shows product 0, thus
        // rows 0 and 5. productAt uses the same order for taps, so the two must change together.
        const int product = cellProduct(c);
        const CASH_INFO& bro = cashRow(product);
        const CASH_INFO& dna = cashRow(kDnaFirstRow + product);
        // The struct holds references, so the loop writes to the panel's own labels and copies
        // neither cells nor rows.
        const struct {
            Cell& cell;
            const CASH_INFO& row;
        } grids[] = {{m_broCells[c], bro}, {m_dnaCells[c], dna}};
        for (const auto& grid : grids) {
            if (grid.cell.amount) grid.cell.amount->setString(std::to_string(grid.row.nAmount));
            if (grid.cell.percent) grid.cell.percent->setString(std::to_string(grid.row.nBonus));
            if (grid.cell.price) grid.cell.price->setString(priceText(grid.row.fPrice, store));
        }
    }
}

void ChargeLayer::showGrid(bool dna, bool shown) {
    // Both grids are arrays of the same type, so the choice between them is still an array and the
    // loop can walk it. Giving them different lengths would break this line.
    for (const Cell& cell : dna ? m_dnaCells : m_broCells) {
        setShown(cell.picture, shown);
        setShown(cell.amount, shown);
        setShown(cell.price, shown);
        // The bonus pieces only for a bonus of at least 1, as the label reads it.
        const bool bonus = shown && cell.percent && DRULib::getInstance()->string2int(cell.percent->getString()) >= 1;
        setShown(cell.badge, bonus);
        setShown(cell.percent, bonus);
        setShown(cell.mark, bonus);
    }
}

void ChargeLayer::showGold(bool shown) {
    for (int c = 0; c < kGoldCells; ++c) {
        const Cell& cell = m_goldCells[c];
        setShown(cell.picture, shown);
        setShown(cell.amount, shown);
        setShown(cell.price, shown);
        setShown(m_pGoldSign[c], shown);
        // Here the bonus is read from the table itself, where showGrid reads the label text, so
        // gold does not depend on setString having run.
        const bool bonus = shown && cashRow(kGoldFirstRow + c).nBonus >= 1;
        setShown(cell.badge, bonus);
        setShown(cell.percent, bonus);
        setShown(cell.mark, bonus);
    }
}

void ChargeLayer::showItemPack(bool shown) {
    for (int i = 0; i < kPackItems; ++i) {
        setShown(m_pPackPicture[i], shown);
        setShown(m_pPackAmount[i], shown);
    }
    setShown(m_pPackPrice, shown);
    setShown(m_pPackSign, shown);
}

// Switches in a fixed order: the old tab's button and picture are reset while m_eChargeState still
// names it, then the new number is stored and the new tab shown. Calling it for the tab already
// shown is harmless, as its picture is hidden and then shown again.
void ChargeLayer::chkState(int state) {
    // Beyond refusing unknown tabs, this keeps m_eChargeState a valid index into m_pTap, which is
    // used below without another check.
    if (state < CHARGE_STATE_BROCCOLI || state > CHARGE_STATE_ITEMPACK) {
        engine::log("ChargeLayer: no tab %d; the shop stays on tab %d", state, m_eChargeState);
        return;
    }
    // 1. The old tab lets go.
    if (m_eChargeState == CHARGE_STATE_BROCCOLI && m_pBtn[0]) m_pBtn[0]->changeImg(languageImage("Charge_BroD").c_str());
    if (m_eChargeState == CHARGE_STATE_DNA && m_pBtn[1]) m_pBtn[1]->changeImg(image("Charge_DNAD.png").c_str());
    setShown(m_pTap[m_eChargeState], false);
    m_eChargeState = state;

    // 2-4. The grids of the new tab.
    const bool grids = state == CHARGE_STATE_BROCCOLI || state == CHARGE_STATE_DNA;
    if (state == CHARGE_STATE_BROCCOLI && m_pBtn[0]) m_pBtn[0]->changeImg(languageImage("Charge_BroL").c_str());
    if (state == CHARGE_STATE_DNA && m_pBtn[1]) m_pBtn[1]->changeImg(image("Charge_DNAL.png").c_str());
    showGrid(false, state == CHARGE_STATE_BROCCOLI);
    showGrid(true, state == CHARGE_STATE_DNA);
    // Broccoli and DNA share these signs, so they are shown for either tab and follow neither
    // showGrid call. Gold and the item pack have signs of their own.
    for (engine::Sprite* sign : m_pCurrency) setShown(sign, grids);
    showGold(state == CHARGE_STATE_GOLD);
    showItemPack(state == CHARGE_STATE_ITEMPACK);

    // 5.
    setShown(m_pTap[state], true);
}

// The sound plays on every press, even on the current tab, where the switch is skipped.
void ChargeLayer::broCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (m_eChargeState != CHARGE_STATE_BROCCOLI) chkState(CHARGE_STATE_BROCCOLI);
}

void ChargeLayer::dnaCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (m_eChargeState != CHARGE_STATE_DNA) chkState(CHARGE_STATE_DNA);
}

void ChargeLayer::goldCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (m_eChargeState != CHARGE_STATE_GOLD) chkState(CHARGE_STATE_GOLD);
}

void ChargeLayer::itemPackCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (m_eChargeState != CHARGE_STATE_ITEMPACK) chkState(CHARGE_STATE_ITEMPACK);
}

// Can be null when that tab's picture failed to load, so callers have to test it.
engine::Sprite* ChargeLayer::getCurrentTab() const { return getTab(m_eChargeState); }

void ChargeLayer::touchBegan(const engine::Point& point) {
    for (int i = 0; i < 2; ++i) {
        if (m_pBtn[i]) m_pBtn[i]->touchBegan(point, 1.0f, 1.0f);
    }
}

void ChargeLayer::touchMoved(const engine::Point& point) {
    for (int i = 0; i < 2; ++i) {
        if (m_pBtn[i]) m_pBtn[i]->touchMoved(point, 1.0f, 1.0f);
    }
}

bool ChargeLayer::touchEnded(const engine::Point& point) {
    // Both buttons hear the touch; one that took it (and may have switched the tab) reports no product.
    bool onButton = false;
    for (int i = 0; i < 2; ++i) {
        // The loop does not stop at the first hit: a button that saw the touch begin must also see
        // it end, even when the other one took it.
        if (m_pBtn[i] && m_pBtn[i]->touchEnded(point, 1.0f, 1.0f)) onButton = true;
    }
    // Leaving here keeps a tap that has just switched tabs from also choosing a product on the new
    // tab.
    if (onButton) return false;
    engine::Sprite* tab = getCurrentTab();
    if (!tab || !DRULib::getInstance()->rectForSprite(tab, 1.0f, 1.0f).containsPoint(point)) return false;
    // The height of the tap no longer matters once it is inside the picture; only x picks the
    // product. The index has meaning only together with the current tab and is not cleared on a
    // tab switch, so read both right after a true result.
    m_nSelectIdx = productAt(m_eChargeState, point.x);
    return true;
}

// Works on panel coordinates, with the bounds centred on the pictures' x of 568: 216 apart for the
// five cells, 263 apart for the four gold cells. A tap at 378, the second cell's badge column,
// falls between 244 and 460 and gives product 0, just as cellProduct(1) does. A tap exactly on 460
// gives product 1.
int ChargeLayer::productAt(int state, float x) {
    switch (state) {
    case CHARGE_STATE_BROCCOLI:
    case CHARGE_STATE_DNA:
        if (x < 244.0f) return 4;
        if (x < 460.0f) return 0;
        if (x < 676.0f) return 1;
        if (x < 892.0f) return 2;
        return 3;
    case CHARGE_STATE_GOLD:
        if (x < 305.0f) return 0;
        if (x < 568.0f) return 1;
        if (x < 831.0f) return 2;
        return 3;
    // The item pack is a single product, so a tap anywhere on its picture selects 0.
    default:
        return 0;
    }
}

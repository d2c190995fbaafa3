// The shop's product panel: the broccoli and DNA tab buttons, one tab picture per product group and
// the grids of product cells (amount, bonus percent, price from the cash table). A tap inside the
// current tab picture selects a product of that tab; the shop scene then starts the purchase. The
// gold and item-pack grids are built as well, though no button selects them.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class QMDBtn;

namespace engine {
class AtlasLabel;
class Ref;
class Sprite;
} // namespace engine

enum CHARGE_STATE {
    CHARGE_STATE_BROCCOLI = 0,
    CHARGE_STATE_DNA = 1,
    CHARGE_STATE_GOLD = 2,
    CHARGE_STATE_ITEMPACK = 3,
};

class ChargeLayer : public engine::Node {
public:
    static constexpr int kCells = 5;     // cells of the broccoli and DNA grids
    static constexpr int kGoldCells = 4; // cells of the gold grid
    static constexpr int kPackItems = 3; // broccoli, DNA and gold of the item pack
    static constexpr int kTabs = 5;      // tab pictures: broccoli, DNA, gold, item pack, free
    // Character-atlas cells: amounts and percents from '0', prices from '.'.
    static constexpr int kAmountCellWidth = 16;
    static constexpr int kAmountCellHeight = 22;
    static constexpr int kPriceCellWidth = 18;
    static constexpr int kPriceCellHeight = 23;
    // The store whose prices are whole numbers with the currency sign after them.
    static constexpr int kWholePriceStore = 21;

    static ChargeLayer* create();

    virtual int getChargeState() const { return m_eChargeState; }
    virtual int getSelectIdx() const { return m_nSelectIdx; }

    // Builds the buttons, tab pictures and every grid, then writes the labels and shows tab 0.
    bool initChargeLayer();
    // Switches to tab `state` (0 broccoli, 1 DNA, 2 gold, 3 item pack): button pictures, grids and
    // the tab picture. A state outside 0-3 is refused with a log line.
    void chkState(int state);
    // Writes the cash table into the broccoli and DNA labels: the leftmost cell shows product 4,
    // cells 1 to 4 products 0 to 3.
    void setString();

    // Tab button callbacks: button sound, then the tab unless it is current.
    void broCallback(engine::Ref* sender);
    void dnaCallback(engine::Ref* sender);
    void goldCallback(engine::Ref* sender);
    void itemPackCallback(engine::Ref* sender);

    // Points in the panel's parent space (the panel stands at the origin).
    void touchBegan(const engine::Point& point);
    void touchMoved(const engine::Point& point);
    // True, with the selected index set, when the point lies inside the current tab picture and on
    // no tab button; false otherwise.
    bool touchEnded(const engine::Point& point);

    // The product a tap at x selects on a tab (the table of cell bounds; each bound belongs to the
    // range above it).
    static int productAt(int state, float x);
    // The cash-table row a broccoli or DNA cell shows: cell 0 is product 4, cells 1-4 products 0-3.
    static int cellProduct(int cell) { return cell == 0 ? 4 : cell - 1; }
    // A price as the store shows it: "%d" of the rounded price in store 21, "%.2lf" elsewhere.
    static std::string priceText(float price, int storeNum);

    QMDBtn* getBroBtn() const { return m_pBtn[0]; }
    QMDBtn* getDnaBtn() const { return m_pBtn[1]; }
    engine::Sprite* getTab(int i) const { return i >= 0 && i < kTabs ? m_pTap[i] : nullptr; }
    engine::Sprite* getCurrentTab() const;
    // Cell pieces of the broccoli (dna = false) or DNA grid.
    struct Cell {
        engine::Sprite* picture = nullptr;
        engine::AtlasLabel* amount = nullptr;
        engine::Sprite* badge = nullptr;
        engine::AtlasLabel* percent = nullptr;
        engine::Sprite* mark = nullptr;
        engine::AtlasLabel* price = nullptr;
    };
    const Cell& getCell(bool dna, int cell) const { return dna ? m_dnaCells[cell] : m_broCells[cell]; }
    engine::Sprite* getCurrencySign(int cell) const { return m_pCurrency[cell]; }
    const Cell& getGoldCell(int cell) const { return m_goldCells[cell]; }
    engine::Sprite* getGoldSign(int cell) const { return m_pGoldSign[cell]; }

protected:
    ChargeLayer() = default;

private:
    engine::Sprite* sprite(const std::string& file, float x, float y, int z = 0);
    engine::AtlasLabel* label(const std::string& text, const std::string& font, int w, int h, int start, float x,
                              float y, engine::Point anchor);
    QMDBtn* tabButton(const std::string& image, float x, void (ChargeLayer::*callback)(engine::Ref*));
    void buildGrid(bool dna);
    void buildGold();
    void buildItemPack();
    void showGrid(bool dna, bool shown);
    void showGold(bool shown);
    void showItemPack(bool shown);

    QMDBtn* m_pBtn[3] = {};               // broccoli tab, DNA tab, and a third never built
    engine::Sprite* m_pTap[kTabs] = {};   // tab pictures: broccoli, DNA, gold, item pack, free
    Cell m_broCells[kCells];              // broccoli grid
    Cell m_dnaCells[kCells];              // DNA grid
    engine::Sprite* m_pCurrency[kCells] = {}; // one currency sign per cell, shared by both tabs
    Cell m_goldCells[kGoldCells];         // gold grid
    engine::Sprite* m_pGoldSign[kGoldCells] = {}; // the gold prices' signs
    engine::Sprite* m_pPackPicture[kPackItems] = {}; // item pack: the three pictures
    engine::AtlasLabel* m_pPackAmount[kPackItems] = {}; // and their amounts
    engine::AtlasLabel* m_pPackPrice = nullptr; // the pack's price
    engine::Sprite* m_pPackSign = nullptr;      // and its dollar sign
    int m_eChargeState = CHARGE_STATE_BROCCOLI; // the tab shown
    int m_nSelectIdx = 0;                        // the product the last tap selected
};

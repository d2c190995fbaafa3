// The shop on the sample pack and the real JVM with the stand-in store: a product tap asks for its
// product at once, the overlay comes before the answer, and the answer credits the product that was
// bought (saved to the database file) whatever the panel shows by then; answers with nothing
// pending, answers after leaving, failures, the back key, the tab table and the prices.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "GrowthFixture.h"
#include "growth/ChargeLayer.h"
#include "growth/ChargeScene.h"
#include "java/IapManager.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

using growthtest::kFrame;

class ShopTest : public growthtest::GrowthTest {
protected:
    void SetUp() override {
        GrowthTest::SetUp();
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSceneState(SCENE_STATE_SHOP);
        game->setPreSceneState(SCENE_STATE_SUBMENU);
        game->setGold(500);
        game->setStoreNum(1);
        game->initCashInfo();
        clearBridge();
        qmtest::Jvm::get().set("purchaseDelayMs", "0");
    }
    void TearDown() override {
        clearBridge();
        BuildManager::getInstance()->setMarketState();
        GameInfoMgr::getInstance()->setStoreNum(1);
        GameInfoMgr::getInstance()->initCashInfo();
        GrowthTest::TearDown();
    }
    static void clearBridge() {
        IapManager* iap = IapManager::getInstance();
        iap->setSuccess(false);
        iap->setFail(false);
        iap->setIsPurchaseSync(false);
        iap->clearPendingPurchase();
        iap->setCashIdx(0);
    }

    // The shop running on its own (no fade), opened on the broccoli tab or the DNA tab.
    ChargeScene* runShop(bool broTab) {
        UserInfoMgr::getInstance()->setBroCharge(broTab);
        engine::Scene* scene = ChargeScene::scene();
        director()->runWithScene(scene);
        frames(1);
        if (scene->getChildren().empty()) return nullptr;
        return dynamic_cast<ChargeScene*>(scene->getChildren().front());
    }
    // Ends the running scene so the next case starts a new one.
    void endScene() {
        NetworkLoading::getInstance()->endLoading();
        director()->end();
        director()->stepFrame(0.0f);
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
    }
    // The running screen once a fade has ended, if it is the shop.
    static ChargeScene* shownShop() {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<ChargeScene*>(scene->getChildren().front());
    }
    // Steps frames (with a short pause each, so the stand-in's Java threads get their turn) until
    // the overlay stands or a second has gone by.
    static bool awaitOverlay() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!NetworkLoading::getInstance()->getStarted()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames(1);
        }
        return true;
    }
    // Every answer of the stand-in has come; the next frame handles it.
    static void answered() {
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        frames(1);
    }
    static std::string message(ChargeScene* shop) {
        PopupSystem* popup = shop->getPopupSystem();
        return popup->getActivation() && popup->getLabel() ? popup->getLabel()->getString() : std::string();
    }
};

TEST_F(ShopTest, ProductTapBuysAtOnceAndTheAnswerCreditsTheProductBought) {
    // (tab, x) -> index -> the stand-in's purchase -> what is credited and saved.
    const struct Case {
        bool broTab;
        float x;
        int index;
        const char* call;
        int broccoli, dna;
    } cases[] = {
        {true, 100.0f, 4, "JNISendCashBuy(5)", 10, 0},    // the leftmost cell is product 4
        {false, 300.0f, 0, "JNISendCashBuy(11)", 0, 150}, // DNA product 0
        {true, 243.0f, 4, "JNISendCashBuy(5)", 10, 0},
        {true, 244.0f, 0, "JNISendCashBuy(1)", 50, 0},    // a bound belongs to the range above it
        {false, 892.0f, 3, "JNISendCashBuy(14)", 0, 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + std::string(" at x ") + std::to_string(static_cast<int>(c.x)));
        setResources(1000, 1000, 1);
        GameInfoMgr::getInstance()->updateGameData();
        qmtest::Jvm::get().clearCalls();
        ChargeScene* shop = runShop(c.broTab);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->getChargeLayer()->getChargeState(), c.broTab ? CHARGE_STATE_BROCCOLI : CHARGE_STATE_DNA);

        tap(c.x, 180.0f);
        EXPECT_EQ(shop->getChargeLayer()->getSelectIdx(), c.index);
        EXPECT_TRUE(called(c.call));
        EXPECT_EQ(callsStartingWith("JNISendCashBuy"), 1) << "no confirmation, one request";
        EXPECT_TRUE(IapManager::getInstance()->hasPendingPurchase());
        answered();

        EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000 + c.broccoli);
        EXPECT_EQ(GameInfoMgr::getInstance()->getDna(), 1000 + c.dna);
        const growthtest::GameDataRow row = readGameData();
        EXPECT_EQ(row.bro, 1000 + c.broccoli);
        EXPECT_EQ(row.dna, 1000 + c.dna);
        EXPECT_EQ(message(shop), text(7));
        EXPECT_EQ(shop->getTopMenu().getBroLabel()->getString(), std::to_string(1000 + c.broccoli));
        EXPECT_EQ(shop->getTopMenu().getDnaLabel()->getString(), std::to_string(1000 + c.dna));
        EXPECT_FALSE(NetworkLoading::getInstance()->getStarted());
        EXPECT_FALSE(IapManager::getInstance()->hasPendingPurchase());
        endScene();
    }
}

TEST_F(ShopTest, OverlayStandsFromTheRequestUntilTheAnswerAndTheTabShownThenDoesNotMatter) {
    qmtest::Jvm::get().set("purchaseDelayMs", "1500");
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    tap(100.0f, 180.0f);
    ASSERT_TRUE(awaitOverlay());
    EXPECT_EQ(NetworkLoading::getInstance()->getLoadingParent(), director()->getRunningScene());
    EXPECT_FALSE(IapManager::getInstance()->getSuccess()) << "the overlay comes before the answer";

    // The player's view changes before the answer: the broccoli bought is still what is credited.
    shop->getChargeLayer()->chkState(CHARGE_STATE_DNA);
    answered();
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1010);
    EXPECT_EQ(GameInfoMgr::getInstance()->getDna(), 1000);
    EXPECT_EQ(readGameData().bro, 1010);
    EXPECT_EQ(message(shop), text(7));
    EXPECT_FALSE(NetworkLoading::getInstance()->getStarted());
}

TEST_F(ShopTest, FailureShowsTextEightEndsTheOverlayAndCreditsNothing) {
    qmtest::Jvm::get().set("purchase", "fail");
    countGameDataWrites();
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    tap(100.0f, 180.0f);
    EXPECT_TRUE(called("JNISendCashBuy(5)"));
    answered();
    EXPECT_EQ(message(shop), text(8));
    EXPECT_FALSE(NetworkLoading::getInstance()->getStarted());
    EXPECT_FALSE(IapManager::getInstance()->hasPendingPurchase());
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000);
    EXPECT_EQ(gameDataWrites(), 0);

    // A success that comes later has nothing pending: nothing is credited.
    IapManager::getInstance()->setSuccess(true);
    frames(1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000);
    EXPECT_EQ(gameDataWrites(), 0);
}

TEST_F(ShopTest, FailureAndSuccessInOneFrameEndWithTheCredit) {
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    qmtest::Jvm::get().set("purchase", "fail");
    tap(100.0f, 180.0f);
    answered(); // text 8
    ASSERT_EQ(message(shop), text(8));
    shop->getPopupSystem()->closePopupSystem();

    // Both flags up before one frame: the failure is handled first, the success has the last word.
    qmtest::Jvm::get().set("purchase", "success");
    tap(100.0f, 180.0f);
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    IapManager::getInstance()->setFail(true);
    frames(1);
    EXPECT_FALSE(IapManager::getInstance()->getFail());
    EXPECT_FALSE(IapManager::getInstance()->getSuccess());
    EXPECT_EQ(message(shop), text(7));
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1010);
    EXPECT_EQ(readGameData().bro, 1010);
}

TEST_F(ShopTest, AnswersWithNothingPendingCreditNothing) {
    countGameDataWrites();
    // Raised before the shop was entered, and raised while it runs with no purchase of its own.
    IapManager::getInstance()->setSuccess(true);
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(IapManager::getInstance()->getSuccess());
    EXPECT_FALSE(shop->getPopupSystem()->getActivation());
    ASSERT_TRUE(qmtest::Jvm::get().invokeLater("qv.Fernhollow.Quillmarch", "CashResultCallFuntion",
                                               std::chrono::milliseconds(0), {"r", "s", "broccoli99"}));
    answered();
    EXPECT_FALSE(IapManager::getInstance()->getSuccess());
    EXPECT_FALSE(shop->getPopupSystem()->getActivation());
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000);
    EXPECT_EQ(gameDataWrites(), 0);
}

TEST_F(ShopTest, NoRequestWhenTheStoreCannotBeAskedSoNothingIsPending) {
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    // No activity class answers: the request is dropped.
    BuildManager::getInstance()->m_strClassPath = "qv/Nowhere/Quillmarch";
    tap(100.0f, 180.0f);
    BuildManager::getInstance()->setMarketState();
    EXPECT_EQ(callsStartingWith("JNISendCashBuy"), 0);
    EXPECT_FALSE(IapManager::getInstance()->hasPendingPurchase());
    IapManager::getInstance()->setSuccess(true);
    frames(1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000);
    EXPECT_FALSE(shop->getPopupSystem()->getActivation());
}

TEST_F(ShopTest, AnswerAfterTheBackKeyIsCreditedAtTheNextVisit) {
    // Long enough that the answer comes only after the back key's frame, even on a loaded machine.
    qmtest::Jvm::get().set("purchaseDelayMs", "1500");
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    tap(100.0f, 180.0f);
    ASSERT_TRUE(called("JNISendCashBuy(5)"));
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_TRUE(shop->getIsLeaving());
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_SUBMENU);

    // The answer comes on the evolution page: nothing there credits it.
    ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
    frames(70);
    EXPECT_EQ(shownShop(), nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000);
    EXPECT_TRUE(IapManager::getInstance()->getSuccess());

    // Back in the shop it is credited, saved and told, once.
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP);
    frames(70);
    ChargeScene* again = shownShop();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1010);
    EXPECT_EQ(readGameData().bro, 1010);
    EXPECT_EQ(message(again), text(7));
    EXPECT_EQ(again->getTopMenu().getBroLabel()->getString(), "1010");
    EXPECT_FALSE(IapManager::getInstance()->hasPendingPurchase());
    again->getPopupSystem()->closePopupSystem();
    frames(2);
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1010);
}

TEST_F(ShopTest, BackKeyClosesTheMessageFirstThenLeavesAndIsHeldOnceLeaving) {
    qmtest::Jvm::get().set("purchase", "fail");
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    tap(100.0f, 180.0f);
    answered();
    ASSERT_TRUE(shop->getPopupSystem()->getActivation());

    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    back->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(shop->getPopupSystem()->getActivation());
    EXPECT_FALSE(shop->getIsLeaving());
    EXPECT_FALSE(back->getChkFlag());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_SHOP);

    back->setChkFlag(true);
    frames(1);
    EXPECT_TRUE(shop->getIsLeaving());
    EXPECT_FALSE(back->getChkFlag());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_SUBMENU);
}

TEST_F(ShopTest, BackKeyWaitsWhileTheBarsBackButtonLeavesAndWithNowhereToGo) {
    {
        ChargeScene* shop = runShop(true);
        ASSERT_NE(shop, nullptr);
        // The bar's back button at (105, 530) starts the change; the key is then left for the next scene.
        tap(105.0f, 530.0f);
        ASSERT_TRUE(shop->getTopMenu().getIsLeaving());
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        shop->update(kFrame);
        EXPECT_TRUE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_FALSE(shop->getIsLeaving());
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        frames(70);
        endScene();
    }
    {
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_SHOP);
        GameInfoMgr::getInstance()->setPreSceneState(SCENE_STATE_PRE);
        engine::LogCapture log;
        ChargeScene* shop = runShop(true);
        ASSERT_NE(shop, nullptr);
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        frames(1);
        EXPECT_FALSE(shop->getIsLeaving());
        EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_EQ(shownShop(), shop);
        EXPECT_TRUE(log.contains("no previous scene to go back to"));
    }
}

TEST_F(ShopTest, TabButtonsSwitchTabsAndNeverReportAProduct) {
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    ChargeLayer* panel = shop->getChargeLayer();
    const struct Tap {
        float x, y;
        int state; // tab after the tap
        bool buys;
    } taps[] = {
        {730.0f, 470.0f, CHARGE_STATE_DNA, false},      // the DNA button
        {100.0f, 420.0f, CHARGE_STATE_DNA, false},      // above the tab picture, beside the buttons
        {730.0f, 470.0f, CHARGE_STATE_DNA, false},      // the current tab's button again
        {405.0f, 470.0f, CHARGE_STATE_BROCCOLI, false}, // the broccoli button
        {20.0f, 180.0f, CHARGE_STATE_BROCCOLI, false},  // left of the tab picture
        {1120.0f, 180.0f, CHARGE_STATE_BROCCOLI, false}, // right of it
        {900.0f, 200.0f, CHARGE_STATE_BROCCOLI, true},  // a cell
    };
    int requests = 0;
    for (const Tap& t : taps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(t.x)) + "," + std::to_string(static_cast<int>(t.y)));
        tap(t.x, t.y);
        requests += t.buys ? 1 : 0;
        EXPECT_EQ(panel->getChargeState(), t.state);
        EXPECT_EQ(callsStartingWith("JNISendCashBuy"), requests);
        ASSERT_TRUE(qmtest::Jvm::get().awaitIdle());
        frames(1);
        if (shop->getPopupSystem()->getActivation()) shop->getPopupSystem()->closePopupSystem();
    }
    EXPECT_TRUE(called("JNISendCashBuy(4)"));

    // The tab pictures of broccoli and DNA are the only ones a button shows; each button's picture
    // says whether its tab is selected.
    panel->chkState(CHARGE_STATE_BROCCOLI);
    EXPECT_TRUE(panel->getTab(CHARGE_STATE_BROCCOLI)->isVisible());
    for (int tab : {1, 2, 3, 4}) EXPECT_FALSE(panel->getTab(tab)->isVisible()) << tab;
    panel->chkState(7);
    EXPECT_EQ(panel->getChargeState(), CHARGE_STATE_BROCCOLI);
}

TEST_F(ShopTest, CellsShowProductFourFirstWithBonusesAndTheStoresPrices) {
    struct Shown {
        int cell;
        const char* amount;
        const char* percent;
        bool bonus;
        const char* price;
        const char* price21;
    };
    const Shown broccoli[] = {{0, "10", "0", false, "0.99", "1000"},
                              {1, "50", "0", false, "4.99", "5500"},
                              {2, "130", "30", true, "9.99", "9500"},
                              {4, "1800", "100", true, "99.99", "90000"}};
    const Shown dna[] = {{0, "30", "0", false, "0.99", "1500"}, {3, "2250", "50", true, "49.99", "45000"}};
    for (int store : {1, 21}) {
        SCOPED_TRACE(store);
        GameInfoMgr::getInstance()->setStoreNum(store);
        GameInfoMgr::getInstance()->initCashInfo();
        ChargeScene* shop = runShop(true);
        ASSERT_NE(shop, nullptr);
        ChargeLayer* panel = shop->getChargeLayer();
        for (bool dnaTab : {false, true}) {
            panel->chkState(dnaTab ? CHARGE_STATE_DNA : CHARGE_STATE_BROCCOLI);
            for (const Shown& s : dnaTab ? std::vector<Shown>(std::begin(dna), std::end(dna))
                                          : std::vector<Shown>(std::begin(broccoli), std::end(broccoli))) {
                SCOPED_TRACE((dnaTab ? "DNA cell " : "broccoli cell ") + std::to_string(s.cell));
                const ChargeLayer::Cell& cell = panel->getCell(dnaTab, s.cell);
                const ChargeLayer::Cell& other = panel->getCell(!dnaTab, s.cell);
                EXPECT_EQ(cell.amount->getString(), s.amount);
                EXPECT_EQ(cell.percent->getString(), s.percent);
                EXPECT_EQ(cell.price->getString(), store == 21 ? s.price21 : s.price);
                EXPECT_TRUE(cell.picture->isVisible());
                EXPECT_TRUE(cell.amount->isVisible());
                EXPECT_TRUE(cell.price->isVisible());
                EXPECT_EQ(cell.badge->isVisible(), s.bonus);
                EXPECT_EQ(cell.percent->isVisible(), s.bonus);
                EXPECT_EQ(cell.mark->isVisible(), s.bonus);
                EXPECT_FALSE(other.picture->isVisible());
                EXPECT_FALSE(other.price->isVisible());
                EXPECT_FALSE(other.badge->isVisible());
                // Whole prices end at their sign, prices with cents start after it.
                const float badgeColumn = 163.0f + 215.0f * s.cell;
                engine::Sprite* sign = panel->getCurrencySign(s.cell);
                ASSERT_NE(sign, nullptr);
                EXPECT_TRUE(sign->isVisible());
                EXPECT_FLOAT_EQ(sign->getPositionX(), store == 21 ? badgeColumn - 5.0f : badgeColumn - 85.0f);
                EXPECT_FLOAT_EQ(cell.price->getAnchorPoint().x, store == 21 ? 1.0f : 0.0f);
                EXPECT_FLOAT_EQ(cell.price->getPositionX(), store == 21 ? badgeColumn - 15.0f : badgeColumn - 65.0f);
            }
        }
        // The gold grid exists but stays hidden on both tabs.
        for (int c = 0; c < ChargeLayer::kGoldCells; ++c) EXPECT_FALSE(panel->getGoldCell(c).picture->isVisible());
        endScene();
    }
}

TEST_F(ShopTest, GoldAndItemPackGridsShowOnlyOnTheirOwnTabs) {
    ChargeScene* shop = runShop(true);
    ASSERT_NE(shop, nullptr);
    ChargeLayer* panel = shop->getChargeLayer();
    // Gold rows 10-13: bonuses 0, 30, 50, 100; prices with cents after the dollar sign.
    const bool goldBonus[ChargeLayer::kGoldCells] = {false, true, true, true};
    const char* goldAmount[ChargeLayer::kGoldCells] = {"25000", "65000", "375000", "900000"};
    for (int state : {CHARGE_STATE_GOLD, CHARGE_STATE_ITEMPACK, CHARGE_STATE_BROCCOLI}) {
        SCOPED_TRACE(state);
        panel->chkState(state);
        EXPECT_EQ(panel->getChargeState(), state);
        for (int tab = 0; tab < ChargeLayer::kTabs; ++tab) EXPECT_EQ(panel->getTab(tab)->isVisible(), tab == state) << tab;
        for (int c = 0; c < ChargeLayer::kGoldCells; ++c) {
            const ChargeLayer::Cell& cell = panel->getGoldCell(c);
            const bool gold = state == CHARGE_STATE_GOLD;
            EXPECT_EQ(cell.amount->getString(), goldAmount[c]);
            EXPECT_EQ(cell.price->getString(), c == 0 ? "4.99" : c == 1 ? "9.99" : c == 2 ? "49.99" : "99.99");
            EXPECT_EQ(cell.picture->isVisible(), gold);
            EXPECT_EQ(panel->getGoldSign(c)->isVisible(), gold);
            EXPECT_EQ(cell.badge->isVisible(), gold && goldBonus[c]) << c;
            EXPECT_EQ(cell.mark->isVisible(), gold && goldBonus[c]) << c;
        }
        for (int c = 0; c < ChargeLayer::kCells; ++c) {
            EXPECT_EQ(panel->getCell(false, c).picture->isVisible(), state == CHARGE_STATE_BROCCOLI);
            EXPECT_FALSE(panel->getCell(true, c).picture->isVisible());
            EXPECT_EQ(panel->getCurrencySign(c)->isVisible(), state == CHARGE_STATE_BROCCOLI);
        }
    }
}

TEST_F(ShopTest, ConfirmationPathAsksWithTextSixAndItsYesBuysTheSelectedProduct) {
    ChargeScene* shop = runShop(false);
    ASSERT_NE(shop, nullptr);
    // The DNA tab, product 2 selected by a tap that is not a purchase yet: the question comes first.
    ASSERT_TRUE(shop->getChargeLayer()->touchEnded(engine::Point(700.0f, 180.0f)));
    ASSERT_EQ(shop->getChargeLayer()->getSelectIdx(), 2);
    shop->openPopupYesNo();
    PopupYesNo* question = shop->getPopupYesNo();
    ASSERT_TRUE(question->getActivation());
    EXPECT_EQ(question->getLabel()->getString(), text(6));
    // While it is open a tap on a cell buys nothing, and the back key closes it first.
    tap(100.0f, 180.0f);
    EXPECT_EQ(callsStartingWith("JNISendCashBuy"), 0);
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(question->getActivation());
    EXPECT_FALSE(shop->getIsLeaving());

    shop->openPopupYesNo();
    question->YesCallback(nullptr);
    EXPECT_TRUE(called("JNISendCashBuy(13)"));
    answered();
    EXPECT_EQ(GameInfoMgr::getInstance()->getDna(), 1000 + 2250);
    EXPECT_EQ(message(shop), text(7));
}

TEST(ShopRules, PricesTapBoundsAndProductCodes) {
    const struct {
        float price;
        int store;
        const char* text;
    } prices[] = {{0.99f, 1, "0.99"},     {1100.0f, 1, "1100.00"}, {1100.0f, 21, "1100"}, {999.5f, 21, "1000"},
                  {1000.0f, 21, "1000"}, {99.99f, 0, "99.99"},    {std::numeric_limits<float>::quiet_NaN(), 21, "0"}};
    for (const auto& p : prices) EXPECT_EQ(ChargeLayer::priceText(p.price, p.store), p.text) << p.price << " " << p.store;

    const struct {
        int state;
        float x;
        int product;
    } bounds[] = {{0, 0.0f, 4},    {0, 243.9f, 4}, {0, 244.0f, 0},   {0, 459.9f, 0}, {0, 460.0f, 1}, {0, 676.0f, 2},
                  {0, 891.0f, 2},  {0, 892.0f, 3}, {1, 100.0f, 4},   {1, 1100.0f, 3}, {2, 304.0f, 0}, {2, 305.0f, 1},
                  {2, 567.0f, 1},  {2, 568.0f, 2}, {2, 831.0f, 3},   {3, 100.0f, 0},  {3, 900.0f, 0}};
    for (const auto& b : bounds) EXPECT_EQ(ChargeLayer::productAt(b.state, b.x), b.product) << b.state << " " << b.x;

    for (int cell = 0; cell < ChargeLayer::kCells; ++cell) {
        EXPECT_EQ(ChargeLayer::cellProduct(cell), cell == 0 ? 4 : cell - 1) << cell;
    }
}

TEST_F(ShopTest, ProductCodesCreditTheirRowsAndOthersNothing) {
    const struct {
        int code;
        bool credited;
        int broccoli, dna, gold;
    } codes[] = {{0, true, 50, 0, 0},         {4, true, 10, 0, 0},     {10, true, 0, 150, 0},
                 {14, true, 0, 30, 0},        {20, true, 0, 0, 25000}, {23, true, 0, 0, 900000},
                 {30, true, 675, 3375, 675000}, {5, false, 0, 0, 0},   {15, false, 0, 0, 0},
                 {24, false, 0, 0, 0},        {40, false, 0, 0, 0},    {-1, false, 0, 0, 0}};
    countGameDataWrites();
    int writes = 0;
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        setResources(1000, 1000, 1);
        GameInfoMgr::getInstance()->setGold(500);
        EXPECT_EQ(ChargeScene::creditProduct(c.code), c.credited);
        writes += c.credited ? 1 : 0;
        EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 1000 + c.broccoli);
        EXPECT_EQ(GameInfoMgr::getInstance()->getDna(), 1000 + c.dna);
        EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), 500 + c.gold);
        EXPECT_EQ(gameDataWrites(), writes);
    }
}

} // namespace

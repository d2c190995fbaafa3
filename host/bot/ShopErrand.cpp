// The shop errand, once a run: from the world map when the next evolution is out of reach (or after
// a few stages won), the shop; a seeded product of the broccoli or DNA tab, bought through the Java
// side's store, its message, and the back key to the map.
#include "Trip.h"

namespace bot {
namespace {

constexpr long kScreenFrames = 600;
constexpr long kPurchaseFrames = 1200; // the store's answer

class ShopErrand : public Trip {
public:
    ShopErrand(std::uint64_t seed, ErrandNotes notes) : Trip("shop", seed, std::move(notes)) {
        m_anywayAtWon = 2 + m_random.below(4);
    }

    bool due(const Sight& sight, const Progress& progress) override {
        if (m_done || sight.screen != "SCENE_STATE_WORLDMAP" || !calmMap(sight) || !sight.canTap("shop")) return false;
        const bool short_ = number(sight, "broccoli") < number(sight, "evolutionBroccoliPerSlot") ||
                            number(sight, "dna") < number(sight, "evolutionDnaCost");
        if (!short_ && progress.stagesWon < m_anywayAtWon) return false;
        begin();
        m_done = true;
        // The resource that is short, else either.
        const bool broccoliShort = number(sight, "broccoli") < number(sight, "evolutionBroccoliPerSlot");
        const bool dnaShort = number(sight, "dna") < number(sight, "evolutionDnaCost");
        m_dnaTab = dnaShort && !broccoliShort ? true : broccoliShort && !dnaShort ? false : m_random.below(2) == 1;
        m_product = m_random.below(5);
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        const std::string product = "product-" + std::to_string(m_product);
        switch (m_stage) {
        case 0:
            if (!tapIf(sight, hands, "shop", 30)) {
                finish("the shop button cannot be tapped");
                return;
            }
            to(1);
            return;
        case 1: // the shop, on the tab wanted
            if (sight.screen == "SCENE_STATE_SHOP" && sight.popups.empty() && sight.canTap(product)) {
                const int tab = number(sight, "shopTab");
                if (tab != (m_dnaTab ? 1 : 0)) {
                    tapIf(sight, hands, m_dnaTab ? "shop-dna" : "shop-broccoli", 15);
                    if (overdue(kScreenFrames)) leave(hands, "the tab did not change");
                    return;
                }
                m_before = resources(sight);
                tapIf(sight, hands, product, 10);
                note(std::string(m_dnaTab ? "DNA" : "broccoli") + " product " + std::to_string(m_product) + " asked for");
                to(2);
                return;
            }
            if (overdue(kScreenFrames)) leave(hands, "the shop did not come");
            return;
        case 2: // the store's answer and its message
            if (sight.hasPopup("shop-message")) {
                if (pictureFirst("bought")) return;
                note("bought: " + m_before + " -> " + resources(sight));
                tapIf(sight, hands, "shop-message-ok", 20);
                leave(hands, "");
                return;
            }
            if (overdue(kPurchaseFrames)) leave(hands, "the store did not answer");
            return;
        case 3:
            awaitMap(sight, hands, "SCENE_STATE_SHOP", "the shop", kScreenFrames);
            return;
        default: finish("done");
        }
    }

private:
    void leave(Hands& hands, const std::string& why) { leaveTo(hands, why, 3); }

    bool m_done = false;     // the shop was visited in this run
    int m_anywayAtWon = 0;   // stages won after which the visit is made even with enough resources
    bool m_dnaTab = false;   // the product is on the DNA tab
    int m_product = 0;       // the product index 0-4
    std::string m_before;    // resources before the purchase
};

} // namespace

std::unique_ptr<Errand> makeShopErrand(std::uint64_t seed, ErrandNotes notes) {
    return std::make_unique<ShopErrand>(seed, std::move(notes));
}

} // namespace bot

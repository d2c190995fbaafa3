// The class table of the evolution page: the twenty classes A to T on two pages of ten, each class
// reached shown animated with its name, each one not yet reached as a silhouette.
#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"

class DRUSpriteNode;
class QMDBtn;

namespace engine {
class Sprite;
}

class PopupEvolutionTable : public engine::LayerColor {
public:
    static constexpr int kClassCount = 20;
    static constexpr int kPageSize = 10;

    static PopupEvolutionTable* create();
    ~PopupEvolutionTable() override;

    // Builds the table hidden.
    bool initPopupEvolutionTable();
    // Opens on the first page.
    void openPopupEvolutionTable();
    // The back key's close.
    void closePopupEvolutionTable();
    void backCallback(engine::Ref* sender);
    // Shows the page's classes as reached (j < unit type) or not, its arrow and its page marks.
    void checkState();
    // Advances the class animations.
    void update(float dt) override;
    void touchBegan(const engine::Point& point);
    void touchMoved(const engine::Point& point);
    // The back button, a touch outside the background (closes), then the page arrows.
    void touchEnded(const engine::Point& point);
    virtual bool getActivation() const { return m_bActivation; }

    // Where class j (0-19) stands, its silhouette's own shift included or not.
    static engine::Point classPlace(int j);
    static engine::Point silhouetteShift(int j);

    int getPage() const { return m_nPage; }
    DRUSpriteNode* getClassNode(int j) const { return m_pClassNodes[static_cast<std::size_t>(j)]; }
    engine::Sprite* getSilhouette(int j) const { return m_pSilhouettes[static_cast<std::size_t>(j)]; }
    engine::Sprite* getClassName(int j) const { return m_pClassNames[static_cast<std::size_t>(j)]; }
    engine::Sprite* getClassFont(int j) const { return m_pClassFonts[static_cast<std::size_t>(j)]; }
    engine::Sprite* getOpenMark(int i) const { return m_pOpenMarks[static_cast<std::size_t>(i)]; }
    engine::Sprite* getMark(int i) const { return m_pMarks[static_cast<std::size_t>(i)]; }
    engine::Sprite* getArrow(int i) const { return m_pArrows[static_cast<std::size_t>(i)]; }
    engine::Sprite* getPageMarkLit() const { return m_pPageMarkL; }
    engine::Sprite* getPageMarkDim() const { return m_pPageMarkD; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    QMDBtn* getBackBtn() const { return m_pBackBtn.get(); }

protected:
    PopupEvolutionTable() = default;

private:
    void close();
    void showClass(int j, int markIndex, bool reached);
    void hideClass(int j);

    engine::Sprite* m_pBackground = nullptr;                       // the table's panel
    std::array<DRUSpriteNode*, kClassCount> m_pClassNodes{};      // class j plays animation j + 1
    std::array<engine::Sprite*, kPageSize> m_pOpenMarks{};        // glow under a reached class
    std::array<engine::Sprite*, kPageSize> m_pMarks{};            // mark over an unreached class
    std::array<engine::Sprite*, kClassCount> m_pSilhouettes{};    // unreached classes
    std::array<engine::Sprite*, kClassCount> m_pClassNames{};     // names of reached classes
    std::array<engine::Sprite*, kClassCount> m_pClassFonts{};     // captions of unreached classes
    std::array<engine::Sprite*, 2> m_pArrows{};                   // to the first page, to the second
    engine::Sprite* m_pPageMarkL = nullptr;                        // the lit page mark
    engine::Sprite* m_pPageMarkD = nullptr;                        // the dim page mark
    engine::RefPtr<QMDBtn> m_pBackBtn;                             // not in the button registry
    int m_nPage = 0;                                               // 0: A-J, 1: K-T
    bool m_bActivation = false;                                    // open
};

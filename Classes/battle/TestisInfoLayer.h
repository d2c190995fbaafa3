// The info pop-up of a touched base: its unit level and class name, or for a neutral base its count
// and maximum, and lamps for the lines it holds; placed once towards the screen's centre.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

class Testis;

class TestisInfoLayer : public engine::Node {
public:
    // Pictures under "Source/Battle/" and the count label's font.
    static constexpr const char* kFolder = "Source/Battle/";
    static constexpr const char* kFont = "Fonts/arial.ttf";
    // Corner value of a pop-up that has not been placed yet.
    static constexpr int kCornerUnplaced = 4;
    static constexpr int kLampCount = 3;

    TestisInfoLayer();
    ~TestisInfoLayer() override;

    void initTestisInfoLayer(Testis* base);
    // Rebuilds the art for the base's camp (a capture changes it).
    void changeTestisType();
    // Shows the pop-up for a base at `position` (battle-field coordinates).
    void viewTestisInfo(const engine::Point& position);
    void hideTestisInfo();

    int getCorner() const { return m_nCorner; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Sprite* getLevelImage() const { return m_pLevel; }
    engine::Sprite* getClassNameImage() const { return m_pClassName; }
    engine::TrueTypeLabel* getCountLabel() const { return m_pCountLabel; }
    engine::Sprite* getUsedLamp(int i) const { return m_pUsedLamp[i]; }
    engine::Sprite* getFreeLamp(int i) const { return m_pFreeLamp[i]; }

private:
    void removeArt();

    int m_nCorner = kCornerUnplaced;            // 0 to 3 once placed towards the centre
    engine::Sprite* m_pBackground = nullptr;    // child
    engine::Sprite* m_pLevel = nullptr;         // unit-level image, child (camps 0, 2, 3, 4)
    engine::Sprite* m_pClassName = nullptr;     // class-name image, child (camps 0, 2, 3, 4)
    engine::Sprite* m_pUsedLamp[kLampCount] = {}; // lit lamps: lines in use, children
    engine::Sprite* m_pFreeLamp[kLampCount] = {}; // dark lamps: free lines, children
    engine::TrueTypeLabel* m_pCountLabel = nullptr; // "count/maximum" of a neutral base, child
    Testis* m_pTestis = nullptr;                // the base shown (owns this pop-up through its view)
    int m_nShownCnt = 0;                        // count shown by the label
    int m_nShownConnect = 0;                    // lines in use the lamps show
    int m_nShownMaxConnect = 0;                 // maximum lines the lamps show
};

// The body of a base: its shape and camp art, the grow, shrink, hit and capture animations, a slow
// breathing pulse, the selection flash and the two turning rings of a selected base.
#pragma once

#include <string>

#include "core/GameTypes.h"
#include "Manager/PXSpriteNode.h"

class TestisSelectNode;

class TestisNode : public PXSpriteNode {
public:
    // Body animations. With the neutral look 3 to 5 are the selected variants of 0 to 2.
    enum {
        kAniIdle = 0,
        kAniSelected = 1,
        kAniHit = 2,
        kAniGrow = 3,
        kAniShrink = 4,
        kAniDrained = 5, // drained at shape 1, or after a focused attack
        kAniAttack = 6,  // focused attack at shape 1; with the neutral look, the capture
    };
    static constexpr const char* kRingFile = "359_Select_Effect.ap";

    static TestisNode* create(TESTIS_SHAPE shape, bool neutralLook, bool nutrient);

    TestisNode();
    ~TestisNode() override;

    virtual bool initWithTestisType(TESTIS_SHAPE shape, bool neutralLook, bool nutrient);

    // Shows the file of the current look, camp and shape, playing animation 0.
    void changedData();
    // The camp and a new shape: grows or shrinks towards it (the new file comes with the end of
    // that animation); at shape 1 the same shape plays the drained animation.
    void setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp);
    // The animation rules of the body: a drained or capture animation is never cut short, and
    // idle or selected never interrupt a hit, grow, shrink or attack.
    void setSelectedAni(int ani) override;
    void overFrameCount() override;
    // Repeats a scale pulse that gets smaller with the shape.
    void breathAni();

    void setSelected(bool selected);
    // End callback of the selection flash.
    void selectedAni(engine::Node* flash);
    void unselectAni();

    // The point (world coordinates) lies in a part of the current frame shrunk to 65 %.
    bool isTouch(engine::Point point) override;
    // The base's touch box by shape, in the body's space.
    engine::Rect getBox() override;

    // The file name for the current camp and shape without the neutral look.
    std::string getTestisFileName() const;
    // The file name for the current look, camp and shape.
    std::string getLookFileName() const;

    virtual bool getIsNutrient() const { return m_bNutrient; }
    virtual void setIsNutrient(bool nutrient) { m_bNutrient = nutrient; }
    bool getIsSelected() const { return m_bSelected; }
    bool getIsNeutral() const { return m_bNeutral; }
    TESTIS_TYPE getTestisCamp() const { return m_eCamp; }
    void setTestisCamp(TESTIS_TYPE camp) { m_eCamp = camp; }
    TESTIS_SHAPE getTestisShape() const { return m_eShape; }
    TestisSelectNode* getSelectNode() const { return m_pSelectNode; }
    PXSpriteNode* getRingA() const { return m_pRingA; }
    PXSpriteNode* getRingB() const { return m_pRingB; }

private:
    // Plays an animation without the body's rules (the ends of animations pick the next one).
    void playAni(int ani);
    void stopRings();

    TestisSelectNode* m_pSelectNode = nullptr; // selection flash, child at z -1
    PXSpriteNode* m_pRingA = nullptr;          // turning ring of a selected base, child at z -1
    PXSpriteNode* m_pRingB = nullptr;          // the counter-turning ring, child at z -1
    TESTIS_SHAPE m_eShape = TESTIS_SHAPE_NONE; // shape shown
    TESTIS_TYPE m_eCamp = TESTIS_TYPE_NONE;    // camp whose art is shown
    bool m_bNeutral = false;                   // the neutral art, tinted by m_eCamp
    bool m_bSelected = false;                  // selected by the player
    bool m_bNutrient = false;                  // the camp-4 row of art; nothing sets it
};

// The drag arrow: a short body image repeated every 10 points from the selected base towards the
// finger, a head image at its end, tinted red while the line it announces would cross a wall.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class ArrowSprite : public engine::Node {
public:
    static constexpr const char* kBodyFile = "Source/Line_a.png";
    static constexpr const char* kHeadFile = "Source/Line_b.png";
    // Spacing of the body pieces, in points.
    static constexpr float kPieceStep = 10.0f;

    static ArrowSprite* createArrow();

    ArrowSprite();
    ~ArrowSprite() override;

    bool initArrowSprite();

    // Aims the arrow at a point of its parent's space: turns it and sets the number of pieces.
    void setDest(const engine::Point& point);
    // Red while crossing a wall, white otherwise.
    void setIsCross(bool cross);
    bool getIsCross() const { return m_bCross; }

    // The arrow's position (the base it starts from).
    engine::Point getStartPoint() const { return getPosition(); }
    // The head's position in the parent's space.
    engine::Point getLastPoint() const;
    // The body's pieces drawn: may be -1 just beyond 10 points, when the head stands behind the start.
    int getPieceCount() const { return m_nCount; }
    engine::Sprite* getBodySprite() const { return m_pBody.get(); }
    engine::Sprite* getHeadSprite() const { return m_pHead; }

    // (0, 0, length to the head, 10) in the parent's space, in pixels.
    engine::Rect boundingBox() const override;

    // The body pieces, then the head as the arrow's child.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    bool m_bCross = false;                     // the line would cross a wall
    int m_nCount = 0;                          // body pieces drawn
    engine::RefPtr<engine::Sprite> m_pBody;    // one piece, drawn at each step; held, not a child
    engine::Sprite* m_pHead = nullptr;         // the head, a child
};

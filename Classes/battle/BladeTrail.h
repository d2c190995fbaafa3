// The glowing ribbon that follows a swipe: recent touch points, newest first, drawn as a tapering
// textured triangle strip that winds down by one point per frame once the finger stops.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

// A plain pair of floats: the layout GL reads the strip's positions and texture coordinates in.
struct _Point {
    float x;
    float y;
};

// The angle of a vector in radians as the ribbon turns its side points: 0 for the zero vector,
// +-pi/2 straight up or down, pi to the left, else atan(y / x) (plus pi for x < 0).
float fangle(_Point v);
// The two side points of a ribbon segment: at distance w on either side of b, across the
// direction a -> b.
void f1(_Point a, _Point b, float w, _Point* out1, _Point* out2);

class BladeTrail : public engine::Node {
public:
    // Texture of the ribbon and the built-in program it draws with.
    static constexpr const char* kTextureFile = "Source/streak1.png";

    static BladeTrail* bladeWithMaximumPoint(int maxPoints);

    BladeTrail();
    ~BladeTrail() override;

    virtual bool initWithMaximumPoint(int maxPoints);

    // Shrink by one point per drawn frame while no new point comes.
    virtual bool getAutoDim() const { return m_bAutoDim; }
    virtual void setAutoDim(bool autoDim) { m_bAutoDim = autoDim; }

    // Adds a touch point (in the parent's space) at the head of the trail.
    void push(engine::Point point);
    // Rebuilds the strip's positions and texture coordinates from the points.
    void populateVertices();
    // Removes up to n points from the tail.
    void pop(int n);
    void clear();
    // Lets the trail wind down and leave its parent once it is empty.
    void finish();
    // Moves every vertex pair one slot towards the tail.
    void shift();

    void setTexture(engine::Texture2D* texture);
    engine::Texture2D* getTexture() const { return m_pTexture.get(); }
    void setWidth(float width) { m_fWidth = width; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;
    // Gives up the texture and the strip's memory; running it again does nothing more.
    void cleanup() override;

    // What the trail holds, for the field and its tests.
    const std::vector<_Point>& getPoints() const { return m_vecPoints; }
    int getMaximumPoint() const { return m_nMaxPoints; }
    // Vertices of the strip last built: 2 x points - 2 of them (0 below three points).
    int getVertexCount() const;
    const _Point* getVertices() const { return m_vecVertices.empty() ? nullptr : m_vecVertices.data(); }
    const _Point* getTexCoords() const { return m_vecCoordinates.empty() ? nullptr : m_vecCoordinates.data(); }
    bool getIsFinished() const { return m_bFinished; }
    bool getIsDrawn() const { return m_bDrawn; }

private:
    void drawStrip(const engine::AffineTransform& nodeToWorld);

    bool m_bAutoDim = false;                 // wind down while no point comes
    std::vector<_Point> m_vecPoints;         // touch points, newest first
    int m_nMaxPoints = 0;                    // most points kept
    std::vector<_Point> m_vecVertices;       // 2 x max + 5 strip positions (empty after cleanup)
    std::vector<_Point> m_vecCoordinates;    // as many texture coordinates
    engine::RefPtr<engine::Texture2D> m_pTexture; // the ribbon's picture, held
    float m_fWidth = 10.0f;                  // half width of the ribbon at its head
    bool m_bFinished = false;                // winding down for good
    bool m_bDrawn = false;                   // drawn since the last point came
};

// Plain value types of the engine: points, sizes, rectangles, 2D affine transforms and colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {

struct Point {
    float x = 0.0f; // horizontal coordinate, growing to the right
    float y = 0.0f; // vertical coordinate, growing upwards

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }
    Point& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(Point o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Point o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(Point o) const { return (*this - o).length(); }
    constexpr float dot(Point o) const { return x * o.x + y * o.y; }
    constexpr float cross(Point o) const { return x * o.y - y * o.x; }
    // Unit vector in the same direction; the zero vector stays zero (never NaN).
    Point normalized() const {
        float len = length();
        return len > 0.0f ? Point(x / len, y / len) : Point();
    }
    // Angle from the positive x axis, counter-clockwise, in radians.
    float angle() const { return std::atan2(y, x); }
    bool fuzzyEquals(Point o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
};

using Vec2 = Point;

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Point origin; // lower-left corner
    Size size;    // extent; a negative size is not normalised

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    // Inclusive on every edge.
    constexpr bool containsPoint(Point p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& o) const {
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    Rect unionWith(const Rect& o) const {
        float minX = std::fmin(getMinX(), o.getMinX());
        float minY = std::fmin(getMinY(), o.getMinY());
        float maxX = std::fmax(getMaxX(), o.getMaxX());
        float maxY = std::fmax(getMaxY(), o.getMaxY());
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

// The 2D affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f; // linear part, column-major
    float tx = 0.0f, ty = 0.0f;                   // translation

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a; t.b = b; t.c = c; t.d = d; t.tx = tx; t.ty = ty;
        return t;
    }
    static constexpr AffineTransform translation(float x, float y) { return make(1, 0, 0, 1, x, y); }
    static constexpr AffineTransform scale(float sx, float sy) { return make(sx, 0, 0, sy, 0, 0); }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        Point p0 = apply(Point(r.getMinX(), r.getMinY()));
        Point p1 = apply(Point(r.getMaxX(), r.getMinY()));
        Point p2 = apply(Point(r.getMinX(), r.getMaxY()));
        Point p3 = apply(Point(r.getMaxX(), r.getMaxY()));
        float minX = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        float maxX = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        float minY = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        float maxY = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // this ∘ then: first this transform, then `then` (parent) — child-to-world is child.concat(parent).
    constexpr AffineTransform concat(const AffineTransform& then) const {
        return make(a * then.a + b * then.c, a * then.b + b * then.d, c * then.a + d * then.c,
                    c * then.b + d * then.d, tx * then.a + ty * then.c + then.tx,
                    tx * then.b + ty * then.d + then.ty);
    }
    constexpr float determinant() const { return a * d - b * c; }
    // The inverse map, or nothing when the transform is singular (a scale of 0, say).
    std::optional<AffineTransform> inverted() const {
        float det = determinant();
        if (det == 0.0f || !std::isfinite(det)) return std::nullopt;
        float inv = 1.0f / det;
        return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
    }
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(Color4B o) const { return !(*this == o); }
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
};

// Where the lines through a-b and c-d cross: writes s (the crossing is a + (b - a) s) and t (the same
// point is c + (d - c) t) and returns true; false, with nothing written, when the lines are parallel
// or a segment has no length. Both segments contain the crossing when s and t lie in [0, 1].
inline bool lineIntersect(Point a, Point b, Point c, Point d, float* s, float* t) {
    const Point ab = b - a;
    const Point cd = d - c;
    const float denominator = cd.y * ab.x - cd.x * ab.y;
    if (denominator == 0.0f || !std::isfinite(denominator)) return false;
    const Point ca = a - c;
    const float sValue = (cd.x * ca.y - cd.y * ca.x) / denominator;
    const float tValue = (ab.x * ca.y - ab.y * ca.x) / denominator;
    if (!std::isfinite(sValue) || !std::isfinite(tValue)) return false;
    if (s) *s = sValue;
    if (t) *t = tValue;
    return true;
}

// The point p turned about `pivot` by `radians`, counter-clockwise (the mathematical sense).
inline Point rotateAround(Point p, Point pivot, float radians) {
    const float c = std::cos(radians);
    const float sn = std::sin(radians);
    const Point v = p - pivot;
    return Point(pivot.x + v.x * c - v.y * sn, pivot.y + v.x * sn + v.y * c);
}

constexpr float degreesToRadians(float degrees) { return degrees * 0.017453292519943295f; }
constexpr float radiansToDegrees(float radians) { return radians * 57.29577951308232f; }

} // namespace engine

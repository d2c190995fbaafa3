// A column-major 4x4 matrix: the projection and model-view matrices handed to the shaders.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major, as GL reads it

    static Mat4 identity() { return {}; }
    // Maps the box [left, right] x [bottom, top] x [near, far] onto the clip cube.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // The 2D affine map embedded in 3D (z passes through unchanged).
    static Mat4 fromAffine(const AffineTransform& t);

    // this * rhs: rhs is applied first.
    Mat4 operator*(const Mat4& rhs) const;
    // Applies the matrix to (x, y, 0, 1) and returns the x and y of the result (no divide by w).
    Point transformPoint(Point p) const;
    bool operator==(const Mat4& o) const;
};

} // namespace engine

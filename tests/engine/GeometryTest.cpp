// Geometry helpers the game's line and trail code relies on: segment crossings and rotation about a
// point, and the inverse of collapsed transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Geometry.h"

using engine::AffineTransform;
using engine::Point;

// s measures along a to b and t along c to d, with 0 at the first point and 1 at the second.
TEST(Geometry, LineIntersectGivesTheParameterOnEachSegment) {
    struct Case {
        const char* name;
        Point a, b, c, d;
        bool crosses;
        float s, t;
    };
    // The call answers for the infinite lines: in the third case they meet at x = 20, which is s =
    // 2 on a segment of length 10, and the result is still true. A caller that wants segments to
    // touch must check that s and t lie in 0 to 1.
    const Case cases[] = {
        {"cross in the middles", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true, 0.5f, 0.5f},
        {"touch at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, 1.0f, 0.5f},
        {"lines cross beyond the first segment", {0, 0}, {10, 0}, {20, -5}, {20, 5}, true, 2.0f, 0.5f},
        {"diagonals of a box", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, 0.5f, 0.5f},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, 0, 0},
        {"collinear", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, 0, 0},
        {"a segment of no length", {3, 3}, {3, 3}, {0, 0}, {10, 10}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a write to the outputs on failure would be noticed.
        float s = -7.0f;
        float t = -7.0f;
        EXPECT_EQ(engine::lineIntersect(c.a, c.b, c.c, c.d, &s, &t), c.crosses) << c.name;
        if (c.crosses) {
            EXPECT_NEAR(s, c.s, 1e-6f) << c.name;
            EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
        } else {
            EXPECT_EQ(s, -7.0f) << c.name; // untouched
        }
    }
}

TEST(Geometry, RotateAroundTurnsCounterClockwiseAboutThePivot) {
    // The offset from the pivot is (10, 0). A quarter turn makes it (0, 10), and adding the pivot
    // gives (2, 12).
    Point turned = engine::rotateAround(Point(12, 2), Point(2, 2), 3.14159265f / 2.0f);
    EXPECT_NEAR(turned.x, 2.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 12.0f, 1e-5f);
    Point back = engine::rotateAround(turned, Point(2, 2), -3.14159265f / 2.0f);
    EXPECT_NEAR(back.x, 12.0f, 1e-5f);
    EXPECT_NEAR(back.y, 2.0f, 1e-5f);
}

TEST(Geometry, OnlyRegularTransformsHaveAnInverse) {
    EXPECT_FALSE(AffineTransform::scale(0.0f, 1.0f).inverted().has_value());
    // The determinant is 1 * 4 - 2 * 2 = 0 although no entry is zero, so testing for a zero scale
    // would not be enough.
    EXPECT_FALSE(AffineTransform::make(1, 2, 2, 4, 0, 0).inverted().has_value());
    auto inverse = AffineTransform::make(0, -2, 3, 0, 5, 7).inverted();
    ASSERT_TRUE(inverse.has_value());
    Point p = AffineTransform::make(0, -2, 3, 0, 5, 7).apply(Point(1.5f, -4));
    Point q = inverse->apply(p);
    EXPECT_NEAR(q.x, 1.5f, 1e-5f);
    EXPECT_NEAR(q.y, -4.0f, 1e-5f);
}

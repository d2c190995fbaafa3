// The geometry and text helpers: segment tests, centres, angles and the text conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "DRULib/DRULib.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

using engine::Point;

namespace {
// Pins down the results of the geometry and text helpers, mostly with tables of inputs and
// expected values run through one loop. Calls go to the single DRULib instance, apart from
// StringSplit, which is a free function. Many rows sit on an edge where the helpers round,
// saturate or fall back: zero-length segments, numbers beyond the int range, NaN, empty text and
// malformed escapes. Callers may depend on these exact results, so a changed row means changed
// behaviour, not just a changed test.
DRULib& lib() { return *DRULib::getInstance(); }

PT_LINE seg(float x1, float y1, float x2, float y2) { return PT_LINE{Point(x1, y1), Point(x2, y2)}; }
} // namespace

TEST(DRULibGeometry, IsLineCrossTellsCrossingTouchingAndApart) {
    struct Case {
        const char* what;
        PT_LINE a, b;
        // 1 for a true crossing, 0 for touching or overlapping, -1 for apart.
        int expected;
    };
    const Case cases[] = {
        {"an X crosses", seg(0, 0, 10, 10), seg(0, 10, 10, 0), 1},
        {"an X given right to left crosses", seg(10, 10, 0, 0), seg(10, 0, 0, 10), 1},
        {"a T only touches", seg(0, 0, 10, 0), seg(5, 0, 5, 5), 0},
        {"collinear and apart", seg(0, 0, 10, 0), seg(20, 0, 30, 0), -1},
        {"collinear and overlapping touch", seg(0, 0, 10, 0), seg(5, 0, 15, 0), 0},
        {"a tiny segment counts as lying on the line", seg(0, 0, 100, 0), seg(50, -0.004f, 50, 0.004f), 0},
        {"left end on the other segment", seg(0, 0, 100, 0), seg(50, 0, 80, 40), 0},
        {"right end on the other segment", seg(0, 0, 100, 0), seg(20, 40, 50, 0), 0},
        {"the first segment's end on the second", seg(50, 0, 80, 40), seg(0, 0, 100, 0), 0},
        {"parallel and apart", seg(0, 0, 10, 0), seg(0, 5, 10, 5), -1},
        {"would cross if longer", seg(0, 0, 10, 10), seg(20, 0, 30, -10), -1},
        {"on the line of the other but beyond it", seg(0, 0, 10, 0), seg(15, 0, 20, 5), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib().isLineCross(c.a, c.b), c.expected) << c.what;
    }
}

// The segments are treated as endless lines: y = x and y = 4 - x meet at (2, 2), beyond both
// segments. A result therefore doesn't prove that they cross; isLineCross tells that.
TEST(DRULibGeometry, IntersectPointOfCrossingSegmentsAndOfParallelOnes) {
    struct Case {
        const char* what;
        PT_LINE a, b;
        Point expected;
    };
    const Case cases[] = {
        {"X", seg(0, 0, 10, 10), seg(0, 10, 10, 0), Point(5, 5)},
        {"X given backwards", seg(10, 10, 0, 0), seg(10, 0, 0, 10), Point(5, 5)},
        {"vertical through horizontal", seg(0, 2, 8, 2), seg(3, -5, 3, 5), Point(3, 2)},
        {"lines meet outside the segments", seg(0, 0, 1, 1), seg(4, 0, 5, -1), Point(2, 2)},
        // No single meeting point: the first segment's start, never a division by zero.
        {"parallel", seg(7, 1, 0, 1), seg(0, 3, 10, 3), Point(7, 1)},
        {"collinear", seg(0, 0, 10, 0), seg(5, 0, 15, 0), Point(0, 0)},
        {"a point", seg(4, 4, 4, 4), seg(4, 4, 4, 4), Point(4, 4)},
    };
    for (const Case& c : cases) {
        Point p = lib().getIntersectPoint(c.a, c.b);
        EXPECT_TRUE(p.fuzzyEquals(c.expected, 1e-4f)) << c.what << ": " << p.x << ", " << p.y;
    }
}

// A cross product between -1 and 1 counts as 0, which gives the line some thickness: 0.004 gives
// 0.4 and so 0, while 1 gives 100 and so 1.
TEST(DRULibGeometry, PointDirTakesTheSignOfTheCrossProductFromOneUp) {
    struct Case {
        Point p3;
        int expected;
    };
    // p1 = (0, 0), p2 = (100, 0): the cross product is 100 * p3.y.
    const Case cases[] = {
        {Point(50, 1), 1},         {Point(50, -1), -1},       {Point(50, 0.004f), 0},
        {Point(50, -0.0099f), 0},  {Point(50, 0.01f), 1},     {Point(3, 1e30f), 1},
        {Point(3, -1e30f), -1},    {Point(3, NAN), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib().pointDir(Point(0, 0), Point(100, 0), c.p3), c.expected) << c.p3.y;
    }
}

TEST(DRULibGeometry, CentreDistanceAndAngle) {
    struct CentreCase {
        Point a, b, expected;
    };
    // The centre is the smaller coordinate plus half the distance, both in whole numbers: 0 to 5
    // gives 5 / 2 = 2, not 2.5. Swapping the points changes nothing. A distance past the int range
    // is held at 2147483647, whose half is 1073741823.
    const CentreCase centres[] = {
        {Point(0, 0), Point(5, 3), Point(2, 1)},
        {Point(5, 3), Point(0, 0), Point(2, 1)},
        {Point(-4, 10), Point(4, 10), Point(0, 10)},
        {Point(1.5f, 0), Point(4.9f, 0), Point(2.5f, 0)}, // distance 3.4 -> 3 -> 1
        {Point(0, 0), Point(3e10f, -3e10f), Point(1073741823.0f, -3e10f + 1073741823.0f)}, // saturates
    };
    for (const CentreCase& c : centres) {
        Point p = lib().pt2ptCenterPt(c.a, c.b);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }

    EXPECT_FLOAT_EQ(lib().pt2ptDistance(Point(1, 2), Point(4, 6)), 5.0f);

    struct AngleCase {
        Point a;
        float expected;
    };
    // The angle is that of the way from the first point to the second, 0 pointing right and
    // growing clockwise with y up: from (0, 1) down to the origin is 90.
    const AngleCase angles[] = {
        {Point(1, 0), 180.0f}, {Point(0, 1), 90.0f}, {Point(0, -1), 270.0f}, {Point(1, 1), 135.0f},
        {Point(-1, 0), 0.0f},
    };
    for (const AngleCase& c : angles) {
        EXPECT_NEAR(lib().pt2ptAngle(c.a, Point(0, 0)), c.expected, 1e-4f) << c.a.x << "," << c.a.y;
    }
    // Straight left with a negative zero dy is the other end of the range.
    EXPECT_NEAR(lib().pt2ptAngle(Point(-1, -0.0f), Point(0, 0)), 360.0f, 1e-4f);
}

TEST(DRULibGeometry, SmallShapeHelpers) {
    // A point on the rim counts as inside. The next one is within the bounding box but outside the
    // curve: 6.25 / 9 + 0.64 is about 1.33, above 1.
    EXPECT_TRUE(lib().ptInEllipse(Point(3, 0), Point(0, 0), 3, 1));
    EXPECT_FALSE(lib().ptInEllipse(Point(2.5f, 0.8f), Point(0, 0), 3, 1));
    EXPECT_FALSE(lib().ptInEllipse(Point(0, 0), Point(0, 0), 0, 0)); // degenerate: never inside

    // The rectangle is centred on the point after scaling: width 4 * 2 = 8 and height 6 * 0.5 = 3,
    // so the corner is (10 - 4, 20 - 1.5).
    engine::Rect r = lib().ptForRect(Point(10, 20), 4, 6, 2, 0.5f);
    EXPECT_EQ(r, engine::Rect(6, 18.5f, 8, 3));

    Point a(1, 2), b(3, 4);
    lib().swapPoint(a, b);
    EXPECT_EQ(a, Point(3, 4));
    EXPECT_EQ(b, Point(1, 2));

    // Zero counts as one digit, and so does the negative number, whatever its length.
    const std::pair<int, int> digits[] = {{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {INT_MAX, 10}, {-500, 1}};
    for (auto [n, expected] : digits) EXPECT_EQ(lib().numberChipher(n), expected) << n;
}

TEST(DRULibGeometry, RectForSpriteScalesAboutTheAnchorAndKeepsMirroredWidths) {
    engine::AutoreleasePool pool;
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.25f));
    node->setPosition(100, 50);
    // The corner is the position less the anchor's share of the size: 100 - 0.5 * 40 = 80 and 50 -
    // 0.25 * 20 = 45.
    EXPECT_EQ(lib().rectForSprite(node, 1, 1), engine::Rect(80, 45, 40, 20));
    node->setScaleX(-2);
    // The factors multiply the node's own scale: 40 * -2 * 0.5 = -40. The negative width stays, so
    // x is 100 + 20 = 120, the right edge; code that tests against this rectangle must allow for
    // that.
    EXPECT_EQ(lib().rectForSprite(node, 0.5f, 2), engine::Rect(120, 40, -40, 40));
    EXPECT_EQ(lib().rectForSprite(nullptr, 1, 1), engine::Rect());
}

TEST(DRULibText, NumberConversions) {
    EXPECT_EQ(lib().int2string(-42), "-42");
    EXPECT_EQ(lib().double2string(3.14159), "3.14");
    // The double nearest to -0.005 lies slightly beyond it, so two decimals round away from zero.
    EXPECT_EQ(lib().double2string(-0.005), "-0.01");
    // 301 digits, the point and two decimals make 304 characters, more than a small fixed buffer
    // would hold.
    EXPECT_EQ(lib().double2string(1e300).size(), 304u); // long numbers are never cut
    EXPECT_DOUBLE_EQ(lib().string2double("2.5e1x"), 25.0);
    EXPECT_DOUBLE_EQ(lib().string2double("abc"), 0.0);

    // Leading spaces and a sign are accepted, reading stops at the first character that isn't a
    // digit, and values out of range are held at INT_MAX or INT_MIN instead of wrapping.
    const std::pair<const char*, int> ints[] = {
        {"42", 42},
        {"  -7 apples", -7},
        {"+13", 13},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (auto [text, expected] : ints) EXPECT_EQ(lib().string2int(text), expected) << text;
}

// The search goes on behind the inserted text. Were that text searched again, replacing "a" with
// "aa" would never end. An empty search string leaves the text as it is.
TEST(DRULibText, ReplaceStringResumesAfterEachInsertion) {
    struct Case {
        const char *text, *from, *to, *expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "--", "a--b--c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"},
        {"hello", "", "x", "hello"},
        {"hello", "xyz", "q", "hello"},
        {"%d gold", "%d", "1000", "1000 gold"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lib().replaceString(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(DRULibText, Base64RoundTripsAnyLengthAndLogsOnlySizes) {
    const std::pair<const char*, const char*> known[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : known) {
        EXPECT_EQ(lib().base64_encode(plain), coded);
        EXPECT_EQ(lib().base64_decode(coded), plain);
    }
    // Characters outside the alphabet are skipped.
    EXPECT_EQ(lib().base64_decode("Zm9v\nYm Fy!"), "foobar");

    std::string big;
    // Since 7 and 256 share no factor, the bytes run through all 256 values, zero included, so
    // text that stopped at a zero byte would fail here.
    for (int i = 0; i < 5000; ++i) big += static_cast<char>(i * 7 % 256);
    engine::LogCapture capture;
    std::string coded = lib().base64_encode(big);
    EXPECT_EQ(lib().base64_decode(coded), big); // no cap on the decoded size
    // Both calls ran under the capture, so a single line also shows that decoding logs nothing.
    // The sizes in it follow from 5000 bytes making 1667 groups of three, the last one padded, at
    // 4 characters each: 6668.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "=== Base 64 Encode : 5000 bytes -> 6668 chars ===");

    capture.clear();
    lib().base64_encode("secret-token");
    EXPECT_FALSE(capture.contains("secret")) << capture.lines()[0];
    // The coded form must stay out of the log as well, since anyone can decode it.
    EXPECT_FALSE(capture.contains(lib().base64_encode("secret-token")));
}

TEST(DRULibText, UrlEncodingAndHexDigits) {
    // Even "-" is escaped, and the hex digits are lower case; decoding takes either case, as %2D
    // shows.
    EXPECT_EQ(lib().url_encode("a b/c-9\xff"), "a+b%2fc%2d9%ff");
    EXPECT_EQ(lib().url_decode("a+b%2fc%2D9%ff"), "a b/c-9\xff");
    EXPECT_EQ(lib().url_decode("100%"), "100%");     // stray percent kept
    EXPECT_EQ(lib().url_decode("%zz%4"), "%zz%4");  // not hex: kept

    EXPECT_EQ(lib().int2hex(10), 'a');
    // Only the low four bits are used, so 0x1f gives the digit for 15.
    EXPECT_EQ(lib().int2hex(0x1f), 'f');
    // Letters past F carry on counting, up to 35 for Z, and other characters give 0 just like the
    // digit 0. The result alone can't tell whether the character was a hex digit.
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', 16}, {'Z', 35}, {'-', 0}};
    for (auto [c, expected] : digits) EXPECT_EQ(lib().hex2int(c), expected) << c;
}

TEST(DRULibText, StringSplitKeepsNonEmptyPieces) {
    // The second argument is a set of single separators, not one string: "," and ";" each split on
    // their own.
    EXPECT_EQ(StringSplit(",a,,b;c,", ",;"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(StringSplit("abc", ","), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(StringSplit(",,,", ",").empty());
    EXPECT_TRUE(StringSplit("", ",").empty());
}

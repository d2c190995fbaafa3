// The game's stateless helpers: point and segment geometry, hit rectangles and text conversions.
#pragma once

#include <string>
#include <vector>

#include "DRULib/PT_LINE.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}

class DRULib {
public:
    static DRULib* getInstance();

    // Euclidean distance in single precision.
    float pt2ptDistance(engine::Point a, engine::Point b);
    // Per axis the smaller coordinate plus half the whole-number distance, halved by a shift:
    // (0, 0) and (5, 3) give (2, 1) in either order.
    engine::Point pt2ptCenterPt(engine::Point a, engine::Point b);
    // Direction from b to a in degrees, 0..360: 180 when a is straight right of b, 90 above,
    // 0 (or 360) left, 270 below.
    float pt2ptAngle(engine::Point a, engine::Point b);
    // 1 when the segments cross, 0 when they only touch, -1 when they do not meet.
    int isLineCross(PT_LINE l1, PT_LINE l2);
    // The meeting point of the two lines through the segments; the first segment's start when the
    // lines are parallel (callers ask only after isLineCross gave 1).
    engine::Point getIntersectPoint(PT_LINE l1, PT_LINE l2);

    // The node's scaled content rectangle in its parent's space, also scaled by (sx, sy) about the
    // anchor; not made whole or positive, so a mirrored node gives a negative width.
    engine::Rect rectForSprite(const engine::Node* sprite, float sx, float sy);

    std::string int2string(int n);
    // Leading decimal integer of the text, 0 when there is none; values beyond int clamp to its range.
    int string2int(const std::string& text);
    std::string double2string(double x);
    double string2double(const std::string& text);
    // Every occurrence of `from` replaced from the left, resuming after each inserted `to`.
    std::string replaceString(const std::string& text, const std::string& from, const std::string& to);

    bool ptInEllipse(engine::Point p, engine::Point centre, float rx, float ry);
    // Decimal digits of n (1 for anything below 10).
    int numberChipher(int n);
    void swapPoint(engine::Point& a, engine::Point& b);
    // Orientation of p3 against the directed line p1 -> p2: 1, 0 or -1. Cross products of
    // magnitude below 1 count as collinear, which the line tests rely on.
    int pointDir(engine::Point p1, engine::Point p2, engine::Point p3);
    engine::Rect ptForRect(engine::Point centre, float w, float h, float sx, float sy);

    // A new sprite showing `sprite` cut by the alpha of `mask` (both centred, scaled by `scales`,
    // on a texture of the mask's scaled size). A null sprite or mask is made from its file. Null
    // when there is no mask picture.
    engine::Sprite* maskedSprite(engine::Sprite* sprite, engine::Sprite* mask, const std::string& file,
                                 const std::string& maskFile, float scales);

    // Opens a web page through the activity's static "JniOpenURL"; nothing when Java lacks it.
    void openURL(const std::string& url);

    std::string base64_encode(const std::string& bytes);
    // Characters outside the alphabet (padding included) are skipped.
    std::string base64_decode(const std::string& text);
    std::string url_encode(const std::string& text);
    std::string url_decode(const std::string& text);
    char int2hex(int n);
    int hex2int(char c);

private:
    DRULib() = default;
};

// The non-empty pieces of `text` between occurrences of any character of `delimiters`.
std::vector<std::string> StringSplit(const std::string& text, const std::string& delimiters);

// Geometry and text helpers shared by every screen of the game.
#include "DRULib/DRULib.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "java/JniBridge.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace {

// The whole-number part of a float as an int, saturating instead of overflowing (NaN gives 0).
int truncToInt(float value) {
    // NaN is the one value that does not equal itself.
    if (!(value == value)) return 0;
    // As a float, 2147483647 rounds up to 2147483648, the first value an int cannot hold, hence >=
    // here. Casting such a value would be undefined.
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// Orders a segment by x so that the first point is the left one.
void orderByX(engine::Point& a, engine::Point& b) {
    // Points with equal x keep their order, so a vertical segment is not sorted by y.
    if (a.x > b.x) std::swap(a, b);
}

// The position of a character is the six-bit value it stands for; base64Value is the inverse and
// must change with it.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// url_decode uses this to admit only real hex digits, since the letter ranges in hex2int run on to
// z.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

DRULib* DRULib::getInstance() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static DRULib instance;
    return &instance;
}

float DRULib::pt2ptDistance(engine::Point a, engine::Point b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

engine::Point DRULib::pt2ptCenterPt(engine::Point a, engine::Point b) {
    auto centre = [](float p, float q) {
        // The fraction is dropped before halving: 1.5 and 4.2 are 2.7 apart, which becomes 2, then
        // 1, and the centre is 2.5.
        int distance = truncToInt(std::fabs(p - q));
        return std::fmin(p, q) + static_cast<float>(distance >> 1);
    };
    return engine::Point(centre(a.x, b.x), centre(a.y, b.y));
}

float DRULib::pt2ptAngle(engine::Point a, engine::Point b) {
    // atan2 gives -pi to pi, counter-clockwise with y up. The negative factor reverses the sense
    // and the added 180 moves the range to 0..360: straight above is 90 degrees, so -90 + 180 =
    // 90; straight below is -90, so 90 + 180 = 270.
    float radians = std::atan2(a.y - b.y, a.x - b.x);
    return static_cast<float>(static_cast<double>(radians) * -180.0 / M_PI + 180.0);
}

int DRULib::pointDir(engine::Point p1, engine::Point p2, engine::Point p3) {
    // Twice the signed area of the triangle: (0, 0), (10, 0), (5, 3) gives 10 * 3 - 0 * 5 = 30, so
    // 1, with p3 to the left of the direction of travel when y points up.
    float cross = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
    // Same answer as truncating to an integer and taking its sign, without the cast.
    if (cross >= 1.0f) return 1;
    if (cross <= -1.0f) return -1;
    return 0;
}

int DRULib::isLineCross(PT_LINE l1, PT_LINE l2) {
    engine::Point a = l1.ptStart, b = l1.ptEnd, u = l2.ptStart, v = l2.ptEnd;
    // The range tests further down take a and u as the left ends, so both segments are ordered
    // first. The arguments are copies, and the caller's lines stay as they were.
    orderByX(a, b);
    orderByX(u, v);
    int d1 = pointDir(a, b, u);
    int d2 = pointDir(a, b, v);
    int d3 = pointDir(u, v, a);
    int d4 = pointDir(u, v, b);
    // A product of -1 means two points lie strictly on opposite sides, and both segments must
    // split the other's ends. For (0, 0)-(10, 10) and (0, 10)-(10, 0) the four signs are 1, -1,
    // -1, 1, so they cross.
    if (d1 * d2 == -1 && d3 * d4 == -1) return 1;
    // Touching cases compare x ranges only.
    if (d1 == 0 && d2 == 0) return (!(b.x < u.x) && !(v.x < a.x)) ? 0 : -1;
    // From here a zero marks a single end lying on the other segment's line: u or v against a-b,
    // then a or b against u-v. The first zero found decides the answer.
    if (d1 == 0) return (a.x <= u.x && u.x <= b.x) ? 0 : -1;
    if (d2 == 0) return (a.x <= v.x && v.x <= b.x) ? 0 : -1;
    if (d3 == 0) return (u.x <= a.x && a.x <= v.x) ? 0 : -1;
    if (d4 == 0) return (u.x <= b.x && b.x <= v.x) ? 0 : -1;
    return -1;
}

engine::Point DRULib::getIntersectPoint(PT_LINE l1, PT_LINE l2) {
    engine::Point a = l1.ptStart, b = l1.ptEnd, u = l2.ptStart, v = l2.ptEnd;
    orderByX(a, b);
    orderByX(u, v);
    // The point sought is a + t * (b - a) with t = n / m. For (0, 0)-(10, 10) and (0, 10)-(10, 0),
    // n is -100 and m is -200, so t = 0.5 and the point is (5, 5). t is not limited to 0..1.
    float n = (v.x - u.x) * (a.y - u.y) - (v.y - u.y) * (a.x - u.x);
    float m = (v.y - u.y) * (b.x - a.x) - (v.x - u.x) * (b.y - a.y);
    if (m == 0.0f) return l1.ptStart; // parallel or degenerate: no single meeting point
    double t = static_cast<double>(n) / static_cast<double>(m);
    return engine::Point(static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y)));
}

engine::Rect DRULib::rectForSprite(const engine::Node* sprite, float sx, float sy) {
    if (!sprite) return engine::Rect();
    const engine::Size& size = sprite->getContentSize();
    float w = size.width * sprite->getScaleX() * sx;
    float h = size.height * sprite->getScaleY() * sy;
    const engine::Point& position = sprite->getPosition();
    const engine::Point& anchor = sprite->getAnchorPoint();
    // The position is where the anchor sits, so the corner lies back by the anchor's share of the
    // scaled size. A 100 x 50 node at (200, 100), anchor (0.5, 0.5), scale 2, with sx 0.5 and sy
    // 1, gives corner (150, 50) and size 100 x 100. Rotation is not considered.
    return engine::Rect(position.x - anchor.x * w, position.y - anchor.y * h, w, h);
}

std::string DRULib::int2string(int n) { return std::to_string(n); }

int DRULib::string2int(const std::string& text) {
    // strtoll itself stops at the limits of long long, so even longer digit strings still end up
    // clamped to int below.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string DRULib::double2string(double x) {
    // The first call only measures: 3.14159 needs 4 characters, the buffer gets 5 for the
    // terminating zero, and the resize drops that zero to leave "3.14".
    int needed = std::snprintf(nullptr, 0, "%.2lf", x);
    if (needed <= 0) return std::string();
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.2lf", x);
    text.resize(static_cast<size_t>(needed));
    return text;
}

double DRULib::string2double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string DRULib::replaceString(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would be found at every position without moving pos on, and the loop would
    // not end.
    if (from.empty()) return text;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        result.append(text, pos, hit - pos);
        result += to;
        // The search goes on in the source text, so inserted text is not scanned again: replacing
        // "a" by "aa" ends, and "aaa" with "aa" to "b" gives "ba".
        pos = hit + from.size();
    }
    result.append(text, pos, std::string::npos);
    return result;
}

bool DRULib::ptInEllipse(engine::Point p, engine::Point centre, float rx, float ry) {
    // Dividing by the radii turns the ellipse into a unit circle, so one comparison with 1 settles
    // it; a point on the edge counts as inside.
    float ex = (centre.x - p.x) / rx;
    float ey = (centre.y - p.y) / ry;
    return ex * ex + ey * ey <= 1.0f; // a zero radius gives NaN or infinity: outside
}

int DRULib::numberChipher(int n) {
    int digits = 1;
    // 345 goes to 34 and then 3, two divisions, so three digits.
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

void DRULib::swapPoint(engine::Point& a, engine::Point& b) { std::swap(a, b); }

engine::Rect DRULib::ptForRect(engine::Point centre, float w, float h, float sx, float sy) {
    // The size is scaled before it is halved: centre (100, 50), 40 x 20, scales 2 and 1 give
    // corner (60, 40) and size 80 x 20.
    return engine::Rect(centre.x - w * sx / 2.0f, centre.y - h * sy / 2.0f, w * sx, h * sy);
}

engine::Sprite* DRULib::maskedSprite(engine::Sprite* sprite, engine::Sprite* mask, const std::string& file,
                                     const std::string& maskFile, float scales) {
    if (!sprite) sprite = engine::Sprite::create(file);
    if (!mask) mask = engine::Sprite::create(maskFile);
    // Writing the test as !(scales > 0) turns away NaN along with zero and negative scales.
    if (!sprite || !mask || !mask->getTexture() || !(scales > 0.0f)) return nullptr;
    // Rounded up so that a fractional size does not lose its last pixels: 33 * 0.5 = 16.5 becomes
    // 17.
    int width = static_cast<int>(std::ceil(mask->getContentSize().width * scales));
    int height = static_cast<int>(std::ceil(mask->getContentSize().height * scales));
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) return nullptr;

    // The mask goes down as it is; the sprite then keeps, at each pixel, the mask's share of it
    // (source x destination alpha, nothing of what was there).
    struct Placement {
        engine::Sprite* node;
        engine::Point position;
        float scaleX, scaleY;
        engine::BlendFunc blend;
    };
    constexpr std::uint32_t kGlZero = 0, kGlOne = 1, kGlDstAlpha = 0x0304;
    // Position, scale and blending are noted before drawing changes them, because the nodes may be
    // the caller's own. The mask has to stay first: the sprite's blending reads the alpha the mask
    // has left, and blends uses the same indices.
    Placement saved[2] = {{mask, mask->getPosition(), mask->getScaleX(), mask->getScaleY(), mask->getBlendFunc()},
                          {sprite, sprite->getPosition(), sprite->getScaleX(), sprite->getScaleY(),
                           sprite->getBlendFunc()}};
    const engine::BlendFunc blends[2] = {{kGlOne, kGlZero}, {kGlDstAlpha, kGlZero}};
    // Clearing to zero alpha makes the sprite vanish wherever the mask does not reach.
    target->beginWithClear(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* node = saved[i].node;
        node->setPosition(engine::Point(width / 2.0f, height / 2.0f));
        node->setScale(saved[i].scaleX * scales, saved[i].scaleY * scales);
        node->setBlendFunc(blends[i]);
        target->drawNode(node);
    }
    target->end();
    for (const Placement& p : saved) {
        p.node->setPosition(p.position);
        p.node->setScale(p.scaleX, p.scaleY);
        p.node->setBlendFunc(p.blend);
    }
    engine::Sprite* result = engine::Sprite::createWithTexture(target->getTexture());
    // The new sprite takes over the vertical flip of the target's own sprite, so the picture
    // stands the same way up.
    if (result) result->setFlipY(target->getSprite() && target->getSprite()->isFlipY());
    return result;
}

void DRULib::openURL(const std::string& url) {
    // The signature means one Java string in and nothing returned; it has to match the static
    // method on the Java side.
    JniBridge::callStaticVoid("JniOpenURL", "(Ljava/lang/String;)V", {url});
}

std::string DRULib::base64_encode(const std::string& bytes) {
    std::string out;
    // Four characters for each group of three bytes, the last one possibly partial: 5 bytes give 7
    // / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The unsigned char casts keep bytes of 0x80 and up from spreading sign bits over their
        // neighbours. "Man" packs to 0x4D616E, whose six-bit parts 19, 22, 5, 46 read "TWFu".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits and '=' fills the group: "M" gives "TQ==" and "Ma"
        // gives "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    // The text may be a secret: only its size goes to the log.
    engine::log("=== Base 64 Encode : %zu bytes -> %zu chars ===", bytes.size(), out.size());
    return out;
}

std::string DRULib::base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int count = 0;
    for (char ch : text) {
        int value = base64Value(static_cast<unsigned char>(ch));
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        // A byte is complete once eight bits wait. For "TQ==", T = 19 and Q = 16 make 1232 in 12
        // bits; shifted right by 4 that is 77, "M", and the 4 bits left over are dropped. Older
        // bits shifted out of the top are already used.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

std::string DRULib::url_encode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Only ASCII letters and digits pass unchanged; even '-', '_' and '.' are escaped. Text
        // goes byte by byte, so a multi-byte UTF-8 character becomes several escapes.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += int2hex(c >> 4);
            // int2hex keeps only the low four bits, so c needs no mask: '/' is 0x2f and becomes
            // "%2f".
            out += int2hex(c);
        }
    }
    return out;
}

std::string DRULib::url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '+') {
            out += ' ';
        } else if (ch == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += static_cast<char>(hex2int(text[i + 1]) << 4 | hex2int(text[i + 2]));
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += ch; // a stray '%' stays as it is
        }
    }
    return out;
}

// The mask keeps the index within 0..15 for any int, negative ones included.
char DRULib::int2hex(int n) { return "0123456789abcdef"[n & 15]; }

int DRULib::hex2int(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

std::vector<std::string> StringSplit(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skipping whole runs of delimiters is what prevents empty pieces: ",a,,b" split at ","
        // gives "a" and "b", so a piece's index is not a field number when fields may be empty.
        // With no delimiters the whole text is one piece.
        size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        pieces.emplace_back(text, start, end - start);
        pos = end;
    }
    return pieces;
}

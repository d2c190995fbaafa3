// Placeholder image drawing (shapes by signed distance, text through FreeType) and the PNG and JPEG
// encoders (libpng's simplified API, libjpeg with a non-aborting error handler).
#include "images/ImageWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace imagewriter {
namespace {

namespace fs = std::filesystem;

// The pointer may be null when the caller does not want the text.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Signed distance in pixels from the point (relative to the centre) to the shape's edge; negative
// inside. Ellipse and rhombus distances are the usual close approximations, exact on the axes.
float ellipseDistance(float x, float y, float a, float b) {
    // k is 0 at the centre and 1 on the edge; scaling by the shorter half-axis turns it into
    // pixels. With a = 20 and b = 10, the point (0, 12) gives k = 1.2 and a distance of 2.
    const float k = std::sqrt((x * x) / (a * a) + (y * y) / (b * b));
    return (k - 1.0f) * std::min(a, b);
}

float shapeDistance(Shape shape, float x, float y, float halfW, float halfH, float thickness) {
    switch (shape) {
    case Shape::Rect:
        return std::max(std::fabs(x) - halfW, std::fabs(y) - halfH);
    case Shape::Round: {
        // The corner radius is four tenths of the shorter half side. Taking absolute values folds
        // all four corners into one, and qx, qy are measured from that corner circle's centre.
        // With half sides 50 and 20, r is 8; the point (50, 0) gives qx = 8, qy = -12, and so 8 +
        // 0 - 8 = 0, on the edge.
        const float r = std::min(halfW, halfH) * 0.4f;
        const float qx = std::fabs(x) - (halfW - r);
        const float qy = std::fabs(y) - (halfH - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The middle term matters only deep inside, where both offsets are negative and the
        // hypotenuse is 0; it keeps the distance falling towards the centre.
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    }
    case Shape::Circle:
        return ellipseDistance(x, y, halfW, halfH);
    case Shape::Ring:
        // Turns the filled ellipse into a band lying wholly inside its edge: the result is 0 at
        // the edge and again one thickness further in, and lowest halfway between.
        return std::fabs(ellipseDistance(x, y, halfW, halfH) + thickness / 2) - thickness / 2;
    case Shape::Diamond:
        // The sum of the two shares is 1 on the edge. The factor is the distance from the centre
        // to a side: half sides 3 and 4 give 12 / 5 = 2.4, so the centre is at -2.4.
        return (std::fabs(x) / halfW + std::fabs(y) / halfH - 1.0f) * (halfW * halfH) / std::hypot(halfW, halfH);
    case Shape::Frame: {
        const float outer = std::max(std::fabs(x) - halfW, std::fabs(y) - halfH);
        // The second term turns positive once the point is deeper than the thickness, which cuts
        // the hole. With thickness 4, a depth of 2 gives -2 (painted) and a depth of 10 gives 6
        // (empty).
        return std::max(outer, -(outer + thickness));
    }
    case Shape::Digits:
    case Shape::PriceDigits:
    case Shape::Rows:
        return 1.0f; // drawn cell by cell as text
    }
    return 1.0f;
}

// Source-over on straight alpha.
void blend(std::uint8_t* dst, Rgba src, float coverage) {
    // Callers pass coverage computed from distances, far outside 0 to 1, so it is clamped here.
    // Returning on zero also keeps outA above zero for the division below.
    const float sa = (src.a / 255.0f) * clamp01(coverage);
    if (sa <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    const std::uint8_t channels[3] = {src.r, src.g, src.b};
    for (int c = 0; c < 3; ++c) {
        // Colours are weighted by their alpha and divided by the resulting alpha, so a transparent
        // pixel's black does not darken the edge. White at half coverage over an empty pixel stays
        // 255 in each channel, with alpha 128.
        const float value = (channels[c] * sa + dst[c] * da * (1.0f - sa)) / outA;
        dst[c] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, value)));
    }
    dst[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
}

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes, read from the leading bits: 110 means one, 1110 two,
        // 11110 three. Any other byte from 0x80 up, such as a stray continuation byte, gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        // The last byte of the sequence must lie within the text, so a lead byte at the very end
        // is refused before the loop reads past it.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (next & 0x3f);
        }
        // Only one byte is consumed, so the bytes after a broken lead are each tried again as the
        // start of a character.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// One list for the whole process, created on first use and replaced by setFallbackFonts. There is
// no lock, so it must not be replaced while another thread draws a label.
std::vector<std::string>& fallbackFonts() {
    static std::vector<std::string> fonts;
    return fonts;
}

// The label font and the fallbacks, loaded for one label.
struct Faces {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces; // the label font first
    // Faces belong to the library and must go first, because FT_Done_FreeType also destroys the
    // faces still open in it. The struct owns these handles, so it is handed around by reference
    // and must not be copied.
    ~Faces() {
        for (FT_Face face : faces) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The face that has the character (the label font when none has it) and its glyph index.
    FT_Face faceFor(char32_t cp, FT_UInt& index) const {
        // FreeType returns glyph index 0 for a character the font lacks, so the search goes on to
        // the next face in list order.
        for (FT_Face face : faces) {
            index = FT_Get_Char_Index(face, cp);
            if (index != 0) return face;
        }
        // Leaves index 0 with the label font, so its own missing-glyph shape is drawn. This needs
        // at least one face, which loadFaces guarantees when it succeeds.
        index = FT_Get_Char_Index(faces.front(), cp);
        return faces.front();
    }
    // A width of 0 tells FreeType to use the height for both. Every face gets the size because one
    // label may mix glyphs from several.
    void setSize(int size) const {
        for (FT_Face face : faces) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    }
};

bool loadFaces(const std::string& fontPath, Faces& faces, std::string* error) {
    if (FT_Init_FreeType(&faces.library) != 0) {
        // Null tells the destructor that there is no library to release.
        faces.library = nullptr;
        setError(error, "FreeType did not start");
        return false;
    }
    FT_Face face = nullptr;
    // The label font is required. On failure the library stays in faces, whose destructor releases
    // it.
    if (FT_New_Face(faces.library, fontPath.c_str(), 0, &face) != 0) {
        setError(error, "font " + fontPath + " did not load");
        return false;
    }
    faces.faces.push_back(face);
    for (const std::string& extra : fallbackFonts()) {
        FT_Face more = nullptr;
        // A fallback that does not load is left out without an error; characters only it had then
        // show as missing.
        if (FT_New_Face(faces.library, extra.c_str(), 0, &more) == 0) faces.faces.push_back(more);
    }
    return true;
}

// The label as a coverage mask of the picture's size; empty on failure. Centred and as large as
// fits (`heightShare` is the largest text size as a share of the height), or with `cornerSize` > 0
// that size in pixels at the top-left corner, `inset` pixels in.
std::vector<float> textMask(const std::string& label, const std::string& fontPath, int width, int height,
                            int& pixelSize, std::string* error, float heightShare = 0.45f, int cornerSize = 0,
                            int inset = 0) {
    std::vector<float> mask;
    // Having no label or no font is not an error: the mask is empty and the error text stays
    // untouched. A font that fails to load also gives an empty mask but sets the text, which is
    // how callers tell the two apart.
    if (label.empty() || fontPath.empty()) return mask;
    Faces faces;
    if (!loadFaces(fontPath, faces, error)) return mask;
    const std::vector<char32_t> text = decodeUtf8(label);
    // Besides returning the width in pixels, this leaves all faces set to the given size, and the
    // drawing loop below relies on that. Advances are in 1/64 pixel, hence the shift by 6.
    auto measure = [&](int size) {
        faces.setSize(size);
        long advance = 0;
        for (char32_t cp : text) {
            FT_UInt index = 0;
            FT_Face face = faces.faceFor(cp, index);
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x >> 6;
        }
        return advance;
    };
    long penX = 0, baseline = 0;
    if (cornerSize > 0) {
        pixelSize = cornerSize;
        // Called only to set the face size; a corner label is not shrunk to fit.
        measure(pixelSize);
        const FT_Face first = faces.faces.front();
        // The same margin is used from the left and from the top: the baseline sits one ascender
        // below it, so with margin 6 and ascender 13 it is at 19.
        penX = std::max(2, inset);
        baseline = penX + (first->size->metrics.ascender >> 6);
    } else {
        // As large as fits: at most the height share, at most nine tenths of the width.
        pixelSize = std::max(6, static_cast<int>(height * heightShare));
        const long wide = measure(pixelSize);
        // For a 100x100 picture the first try is 45 pixels; if the label is then 180 wide, the
        // size drops to 45 * 90 / 180, cut to 22. The floor of 6 can leave a long label wider than
        // the picture, and the bounds checks below then clip it.
        if (wide > width * 0.9f) pixelSize = std::max(6, static_cast<int>(pixelSize * (width * 0.9f) / wide));
        // Measured again because glyph advances are rounded at each size and do not shrink exactly
        // in proportion; this also leaves the faces at the final size.
        const long advance = measure(pixelSize);
        const FT_Face first = faces.faces.front();
        const long ascender = first->size->metrics.ascender >> 6;
        const long descender = first->size->metrics.descender >> 6;
        penX = (width - advance) / 2;
        // The descender is negative, so this centres the span from ascender to descender. Height
        // 100, ascender 40 and descender -10 give 65, and the text spans 25 to 75.
        baseline = (height + ascender + descender) / 2;
    }

    mask.assign(static_cast<size_t>(width) * height, 0.0f);
    for (char32_t cp : text) {
        FT_UInt index = 0;
        FT_Face face = faces.faceFor(cp, index);
        // A glyph that cannot be loaded is skipped without moving the pen, as measure also adds no
        // width for it.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            // bitmap_top counts upwards from the baseline to the bitmap's first row, while y grows
            // downwards, hence the subtraction.
            const long y = baseline - glyph->bitmap_top + static_cast<long>(row);
            if (y < 0 || y >= height) continue;
            for (unsigned int col = 0; col < bitmap.width; ++col) {
                const long x = penX + glyph->bitmap_left + static_cast<long>(col);
                if (x < 0 || x >= width) continue;
                float& cell = mask[static_cast<size_t>(y) * width + x];
                // The maximum, not the sum, keeps coverage within 1 where neighbouring glyph
                // bitmaps overlap. Rows are stepped by pitch because they may be padded beyond the
                // width.
                cell = std::max(cell, bitmap.buffer[row * bitmap.pitch + col] / 255.0f);
            }
        }
        penX += glyph->advance.x >> 6;
    }
    return mask;
}

bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    std::string ext = fs::path(path).extension().string();
    // Lower-cased first, so ".PNG" matches ".png"; the listed extensions must be lower case and
    // include the dot.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

struct JpegError {
    // Must stay the first member: libjpeg knows only the address of the manager, and jpegErrorExit
    // casts it back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. Libjpeg expects this function not to
// return, so it stores the message and jumps back to the setjmp in writeJpeg.
void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

bool parseColour(const std::string& text, Rgba& out) {
    // Six digits leave alpha at 255: "ff8000" gives 255, 128, 0, 255. The output is written only
    // once every pair has passed.
    if (text.size() != 6 && text.size() != 8) return false;
    unsigned int value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const std::string pair = text.substr(i * 2, 2);
        // std::stoul would accept a sign or leading blank and throw on other text, so both
        // characters are checked before it runs.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        value[i] = static_cast<unsigned int>(std::stoul(pair, nullptr, 16));
    }
    out = Rgba{static_cast<std::uint8_t>(value[0]), static_cast<std::uint8_t>(value[1]),
               static_cast<std::uint8_t>(value[2]), static_cast<std::uint8_t>(value[3])};
    return true;
}

bool parseShape(const std::string& text, Shape& out) {
    static const std::pair<const char*, Shape> names[] = {{"rect", Shape::Rect},     {"round", Shape::Round},
                                                          {"circle", Shape::Circle}, {"ring", Shape::Ring},
                                                          {"diamond", Shape::Diamond}, {"frame", Shape::Frame},
                                                          {"digits", Shape::Digits},
                                                          {"pricedigits", Shape::PriceDigits},
                                                          {"rows", Shape::Rows}};
    for (const auto& entry : names) {
        if (text == entry.first) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // A second 'x' fails here as a non-digit, since only the first one is skipped.
        if (i != x && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    // At most five digits a side, so std::stoi cannot overflow and throw; the real limits are
    // tested after it.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    width = std::stoi(text.substr(0, x));
    height = std::stoi(text.substr(x + 1));
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

// A pack path: relative, no "." or ".." parts, no backslashes or NUL.
bool isSafePackPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // An empty part comes from a doubled slash, as in "a//b".
        if (part.empty() || part == "." || part == "..") return false;
    }
    // getline yields no empty part after a final slash, so that case needs its own test.
    return path.back() != '/';
}

} // namespace

std::string baseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "Sprite/1100.png" gives "1100" and "a.b.png" gives "a.b". A
    // name that starts with its only dot is kept whole.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

namespace {

// One cell a glyph, each in the listed colour with a dark outline, for character-atlas labels.
Image renderDigits(const ImageSpec& spec, const std::string& glyphs, const std::string& fontPath, std::string* error) {
    Image image;
    image.width = std::clamp(spec.width, 1, kMaxSide);
    image.height = std::clamp(spec.height, 1, kMaxSide);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    // There must be at least one glyph, as the width is divided by the count. A width of 100 gives
    // ten glyphs 10 pixels each; twelve get 8 each, and the last 4 columns stay transparent.
    const int cells = static_cast<int>(glyphs.size());
    const int cellW = image.width / cells;
    if (cellW < 1) return image;
    for (int digit = 0; digit < cells; ++digit) {
        int pixelSize = 0;
        const std::vector<float> mask =
            textMask(std::string(1, glyphs[static_cast<size_t>(digit)]), fontPath, cellW, image.height, pixelSize, error, 0.9f);
        // No font, or one that failed to load, ends the drawing at the first glyph and leaves the
        // picture transparent.
        if (mask.empty()) return image;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < cellW; ++x) {
                // The outline is the mask grown by one pixel each way. It looks only within the
                // glyph's own cell, so nothing spills into the neighbour when the atlas is cut up.
                float outline = 0.0f;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= cellW || sy >= image.height) continue;
                        outline = std::max(outline, mask[static_cast<size_t>(sy) * cellW + sx]);
                    }
                }
                std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + digit * cellW + x) * 4];
                // The outline goes first, because it also covers the glyph's own pixels and the
                // colour must end up on top.
                blend(pixel, Rgba{20, 20, 20, 230}, outline);
                blend(pixel, spec.colour, mask[static_cast<size_t>(y) * cellW + x]);
            }
        }
    }
    return image;
}

// Rows of kRowHeight pixels in the colour, each with its stage number in white; a last partial row is
// left transparent, so a strip cut past the picture's rows shows nothing.
Image renderRows(const ImageSpec& spec, const std::string& fontPath, std::string* error) {
    Image image;
    image.width = std::clamp(spec.width, 1, kMaxSide);
    image.height = std::clamp(spec.height, 1, kMaxSide);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (int row = 0; (row + 1) * kRowHeight <= image.height; ++row) {
        int pixelSize = 0;
        const std::vector<float> mask =
            textMask("Stage " + std::to_string(row + 1), fontPath, image.width, kRowHeight, pixelSize, error, 0.8f);
        for (int y = 0; y < kRowHeight; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(row * kRowHeight + y) * image.width + x) * 4];
                blend(pixel, spec.colour, 1.0f);
                // Without a usable font the row still gets its colour and only the number is
                // missing.
                if (!mask.empty()) blend(pixel, Rgba{255, 255, 255, 255}, mask[static_cast<size_t>(y) * image.width + x]);
            }
        }
    }
    return image;
}

} // namespace

Image renderPlaceholder(const ImageSpec& spec, const std::string& label, const std::string& fontPath,
                        std::string* error) {
    // The three sheet shapes have their own renderers and use neither the label text nor the
    // spec's label setting.
    if (spec.shape == Shape::Digits) return renderDigits(spec, "0123456789", fontPath, error);
    if (spec.shape == Shape::PriceDigits) return renderDigits(spec, "./0123456789", fontPath, error);
    if (spec.shape == Shape::Rows) return renderRows(spec, fontPath, error);
    Image image;
    image.width = std::clamp(spec.width, 1, kMaxSide);
    image.height = std::clamp(spec.height, 1, kMaxSide);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const float halfW = image.width / 2.0f;
    const float halfH = image.height / 2.0f;
    // Both measures follow the shorter side, with a floor for small pictures: 240x120 gives a
    // thickness of 14.4 and a rim of 5 pixels.
    const float thickness = std::max(2.0f, std::min(image.width, image.height) * 0.12f);
    const float border = std::max(1.0f, std::min(image.width, image.height) / 24.0f);
    auto scaled = [](Rgba c, float k) {
        return Rgba{static_cast<std::uint8_t>(c.r * k), static_cast<std::uint8_t>(c.g * k), static_cast<std::uint8_t>(c.b * k),
                    c.a};
    };
    const Rgba edge = scaled(spec.colour, 0.55f);
    for (int y = 0; y < image.height; ++y) {
        // A gradient runs from the colour at the top to six tenths of it at the bottom.
        const Rgba fill =
            spec.gradient ? scaled(spec.colour, 1.0f - 0.4f * (y + 0.5f) / static_cast<float>(image.height)) : spec.colour;
        for (int x = 0; x < image.width; ++x) {
            // The half pixel samples each pixel at its centre, which keeps the shape symmetric for
            // odd and even sizes.
            const float d = shapeDistance(spec.shape, x + 0.5f - halfW, y + 0.5f - halfH, halfW, halfH, thickness);
            std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // A darker rim makes the outline readable on any background.
            blend(pixel, edge, 0.5f - d);
            // Half minus the distance is a one-pixel soft edge: full coverage half a pixel inside,
            // half on the edge, none half a pixel outside. Adding the border moves the fill
            // inwards, so the darker colour drawn before it remains as the rim.
            blend(pixel, fill, 0.5f - (d + border));
        }
    }
    if (spec.label == Label::None) return image;
    int pixelSize = 0;
    // A 28th of the height, held between 14 and 20 pixels: height 480 gives 17, 320 is raised to
    // 14, 640 is cut to 20. Zero makes textMask centre the text and choose its own size.
    const int cornerSize = spec.label == Label::Corner ? std::clamp(image.height / 28, 14, 20) : 0;
    // The corner name stays inside the shape's rim (a rounded corner cuts deep).
    const int inset = spec.shape == Shape::Round  ? static_cast<int>(std::min(halfW, halfH) * 0.4f * 0.35f + border)
                      : spec.shape == Shape::Frame ? static_cast<int>(thickness + border)
                                                   : static_cast<int>(border) + cornerSize / 2;
    const std::vector<float> mask =
        textMask(label, fontPath, image.width, image.height, pixelSize, error, 0.45f, cornerSize, inset);
    if (mask.empty()) return image;
    // textMask has set pixelSize to the size it used, so the outline grows with the text: 45
    // pixels give a radius of 3.
    const int radius = std::max(1, pixelSize / 12);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float outline = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
                    outline = std::max(outline, mask[static_cast<size_t>(sy) * image.width + sx]);
                }
            }
            std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            blend(pixel, Rgba{20, 20, 20, 220}, outline);
            blend(pixel, Rgba{255, 255, 255, 255}, mask[static_cast<size_t>(y) * image.width + x]);
        }
    }
    return image;
}

bool writePng(const std::string& file, const Image& image, std::string* error) {
    // libpng reads width * height * 4 bytes straight from the buffer, so its size must match
    // exactly.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "image has no pixels");
        return false;
    }
    png_image png{};
    // The simplified API requires a zeroed struct with the version set before any call.
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zero stride means tightly packed rows, top row first.
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        setError(error, file + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writeJpeg(const std::string& file, const Image& image, int quality, std::string* error) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "image has no pixels");
        return false;
    }
    // Alpha laid over black, row by row.
    std::vector<std::uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
        const unsigned a = image.rgba[i * 4 + 3];
        // Over black, blending is a plain multiplication: a channel of 200 at alpha 128 becomes
        // 100.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<std::uint8_t>(image.rgba[i * 4 + c] * a / 255);
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        setError(error, file + ": cannot be written");
        return false;
    }
    jpeg_compress_struct info{};
    JpegError jerr{};
    // The error handler must be in place before jpeg_create_compress, which can itself report an
    // error.
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = &jpegErrorExit;
    // Errors in the libjpeg calls below come back here through longjmp, which runs no destructors.
    // The pixel buffer is therefore built beforehand, and nothing with a destructor may be created
    // between this point and the last libjpeg call.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        setError(error, file + ": " + jerr.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that must be set first; the quality comes
    // afterwards because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * image.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(out) == 0;
    if (!closed) setError(error, file + ": write failed");
    return closed;
}

bool writePlaceholder(const std::string& packDir, const ImageSpec& spec, const std::string& fontPath,
                      std::string* error, const std::string* text) {
    // Tested before any folder is made, since a spec can also be built by hand without going
    // through parseImageList.
    if (!isSafePackPath(spec.path)) {
        setError(error, spec.path + ": not a path inside the pack");
        return false;
    }
    const fs::path target = fs::path(packDir) / spec.path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        setError(error, target.parent_path().string() + ": " + ec.message());
        return false;
    }
    std::string fontError;
    // A null text means the base name, an empty one no label. The font error is collected locally
    // so that a font failure stops the write even when the caller passed no error pointer.
    const Image image = renderPlaceholder(spec, text ? *text : baseName(spec.path), fontPath, &fontError);
    if (!fontError.empty()) {
        setError(error, fontError);
        return false;
    }
    if (hasExtension(spec.path, {".jpg", ".jpeg"})) return writeJpeg(target.string(), image, 90, error);
    return writePng(target.string(), image, error);
}

// Replaces the whole list instead of adding to it; the order given is the order in which faces are
// tried.
void setFallbackFonts(std::vector<std::string> fonts) { fallbackFonts() = std::move(fonts); }

std::string captionFor(const std::vector<Caption>& table, const std::string& name) {
    std::string stem = name;
    // Picks which member of the matching caption is returned; a name without a language suffix
    // gets the Korean one.
    const std::string Caption::*language = &Caption::korean;
    auto endsWith = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        // The name must be longer than the suffix, so a picture called just "-eng" keeps its name.
        // "title-eng" is looked up as "title" and gives the English text.
        return stem.size() > n && stem.compare(stem.size() - n, n, suffix) == 0;
    };
    if (endsWith("-eng")) {
        stem.resize(stem.size() - 4);
        language = &Caption::english;
    } else if (endsWith("-jap")) {
        stem.resize(stem.size() - 4);
        language = &Caption::japanese;
    }
    // The first entry that lists the name wins; a name found nowhere gives an empty string, which
    // packLabel takes as no caption.
    for (const Caption& caption : table) {
        if (std::find(caption.names.begin(), caption.names.end(), stem) != caption.names.end()) return caption.*language;
    }
    return "";
}

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "caption <name>[,<name>...] = <Korean> | <English> | <Japanese>"; "" on success, else why not.
std::string parseCaptionLine(const std::string& line, Caption& out) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return "a caption line is: caption <name>[,<name>...] = <Korean> | <English> | <Japanese>";
    // The names run from just after the seven letters of "caption" to the first '='. The caller
    // has checked that the line starts with that word, so the search finds it.
    std::stringstream names(trimmed(line.substr(line.find("caption") + 7, equals - line.find("caption") - 7)));
    for (std::string name; std::getline(names, name, ',');) {
        name = trimmed(name);
        // Names are compared with baseName results, so a slash could never match, and a blank
        // inside a name points to a forgotten comma.
        if (name.empty() || name.find_first_of(" \t/") != std::string::npos) return "caption names are base names, comma-separated";
        out.names.push_back(name);
    }
    if (out.names.empty()) return "a caption line names at least one picture";
    std::vector<std::string> words;
    std::stringstream rest(line.substr(equals + 1));
    for (std::string word; std::getline(rest, word, '|');) words.push_back(trimmed(word));
    if (words.size() != 3 || std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); }))
        return "a caption gives three words: <Korean> | <English> | <Japanese>";
    out.korean = words[0];
    out.english = words[1];
    out.japanese = words[2];
    return "";
}

bool parseLabelWord(const std::string& word, ImageSpec& spec) {
    static const std::pair<const char*, Label> names[] = {
        {"caption", Label::Caption}, {"name", Label::Name},          {"corner", Label::Corner},
        {"plain", Label::None},      {"unlabelled", Label::None}};
    if (word == "gradient") {
        spec.gradient = true;
        return true;
    }
    for (const auto& entry : names) {
        // A label word is taken only while the label is still Auto, so a second one such as "name
        // corner" is refused.
        if (word == entry.first && spec.label == Label::Auto) {
            spec.label = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

bool packLabel(const ImageSpec& spec, const std::vector<Caption>& captions, ImageSpec& resolved, std::string& text,
               std::string& error) {
    resolved = spec;
    const std::string name = baseName(spec.path);
    const std::string caption = captionFor(captions, name);
    switch (spec.label) {
    case Label::Auto:
        // Without a label word the caption comes first; then any picture with a side of 300 or
        // more, apart from digits, gets its name in the corner, and the rest get it centred. So
        // 480x320 without a caption is named in the corner, 64x64 in the middle.
        if (!caption.empty()) {
            resolved.label = Label::Caption;
            text = caption;
        } else if (spec.shape != Shape::Digits && std::max(spec.width, spec.height) >= 300) {
            resolved.label = Label::Corner;
            text = name;
        } else {
            resolved.label = Label::Name;
            text = name;
        }
        return true;
    case Label::Caption:
        // A caption asked for by name must exist, whereas Auto quietly falls back to the picture's
        // name.
        if (caption.empty()) {
            error = spec.path + ": listed with its caption, but no caption line names " + name;
            return false;
        }
        text = caption;
        return true;
    case Label::Name:
    case Label::Corner:
        text = name;
        return true;
    case Label::None:
        text.clear();
        return true;
    }
    return true;
}

std::vector<ImageSpec> parseImageList(std::string_view text, const std::string& listName,
                                      std::vector<std::string>& errors, std::vector<Caption>* captions) {
    std::vector<ImageSpec> specs;
    std::stringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line's true
        // place in the list.
        ++number;
        // Lists saved with Windows line ends keep a carriage return after getline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.empty() || words[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            errors.push_back(listName + ":" + std::to_string(number) + ": " + why);
        };
        if (words[0] == "caption") {
            Caption caption;
            const std::string why = parseCaptionLine(line, caption);
            if (!why.empty()) {
                fail(why);
            } else if (captions) {
                captions->push_back(caption);
            }
            continue;
        }
        ImageSpec spec;
        spec.path = words[0];
        bool extrasOk = true;
        // Stops at the first word it does not know. The result is reported last, so an earlier
        // fault in the line is named first.
        for (size_t i = 4; i < words.size() && extrasOk; ++i) extrasOk = parseLabelWord(words[i], spec);
        // This test has to lead the chain, because the ones after it read words 1 to 3.
        if (words.size() < 4 || words.size() > 6) {
            fail("expected <path> <W>x<H> <shape> <RRGGBB[AA]> [gradient] [caption|name|corner|plain|unlabelled]");
        } else if (!isSafePackPath(spec.path) || !hasExtension(spec.path, {".png", ".jpg", ".jpeg"})) {
            fail("path must be relative, inside the pack, and end in .png, .jpg or .jpeg: " + spec.path);
        } else if (!parseSize(words[1], spec.width, spec.height)) {
            fail("size must be <W>x<H> with sides from 1 to " + std::to_string(kMaxSide) + ": " + words[1]);
        } else if (!parseShape(words[2], spec.shape)) {
            fail("shape must be rect, round, circle, ring, diamond, frame, digits, pricedigits or rows: " + words[2]);
        } else if (!parseColour(words[3], spec.colour)) {
            fail("colour must be RRGGBB or RRGGBBAA in hexadecimal: " + words[3]);
        } else if (!extrasOk) {
            fail("after the colour come at most \"gradient\" and one of caption, name, corner, plain or unlabelled");
        } else {
            // Only a line that passed every test is kept. A bad one adds a message and parsing
            // goes on, so callers must look at the errors as well as the result.
            specs.push_back(spec);
        }
    }
    return specs;
}

} // namespace imagewriter

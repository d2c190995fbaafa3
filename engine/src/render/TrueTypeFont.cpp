// FreeType faces kept per font file, text layout (lines, wrapping, alignment) and rasterising.
#include "engine/render/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "FileBytes.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

// The static initialiser runs once, so a failed start is remembered as null, logged a single time
// and not tried again. loadFace and loadFile test for that null before they open a face.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("TrueTypeFont: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Fonts by the name they were asked for; several names (a missing one and its fallback) may
// share one font, owned by `loadedFonts` under its full path.
std::map<std::string, TrueTypeFont*>& fontsByName() {
    static auto* cache = new std::map<std::string, TrueTypeFont*>(); // lives for the process
    return *cache;
}

// Returned by reference so that setFallbackFontPath can assign to it. A new path affects later
// loads only: a name already in fontsByName keeps the font it was given.
std::string& fallbackPath() {
    static std::string path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    return path;
}

// The fallback face list; the generation changes with every new list so fonts choose again.
struct FallbackList {
    // Guards `faces`. The generation is atomic so that refreshFallbacks can compare it on each
    // measure or render without taking the lock.
    std::mutex mutex;
    std::vector<FontFace> faces;
    std::atomic<unsigned> generation{1};
};
FallbackList& fallbackList() {
    static auto* list = new FallbackList(); // lives for the process
    return *list;
}

// One number for the process, but each font weighs its own cached glyphs against it, so several
// fonts together may hold more than this.
std::atomic<std::size_t>& glyphCacheBudget() {
    static std::atomic<std::size_t> budget{TrueTypeFont::kDefaultGlyphCacheBudget};
    return budget;
}

// Decodes UTF-8; malformed bytes are skipped.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        // The top bits of the lead byte give the count of bytes that follow: 0xC3 >> 5 is 6, so
        // one; 0xE2 >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. A stray continuation byte such
        // as 0x80 matches none and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second test catches a sequence cut off by the end of the text, and keeps p[i] below
        // inside the buffer: with two bytes left and extra 2, the lead byte is skipped.
        if (extra < 0 || end - p <= extra) {
            ++p;
            continue;
        }
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            // Each following byte adds six bits: for 0xC3 0xA9 the lead leaves 3, and (3 << 6) |
            // 0x29 is 233, the code of é.
            code = (code << 6) | (p[i] & 0x3f);
        }
        // After a broken sequence only the lead byte is dropped, because the byte that broke it
        // may start a character itself: 0xC3 0x41 still yields "A".
        p += ok ? extra + 1 : 1;
        if (ok) out.push_back(code);
    }
    return out;
}

} // namespace

void TrueTypeFont::setFallbackFontPath(const std::string& path) { fallbackPath() = path; }

// Replaces the whole list and raises the generation under one lock. Fonts are not touched here;
// each one picks up the change in refreshFallbacks when it next measures or renders.
void TrueTypeFont::setFallbackFaces(const std::vector<FontFace>& faces) {
    FallbackList& list = fallbackList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.faces = faces;
    list.generation.fetch_add(1);
}

// Gives a copy, so refreshFallbacks can open font files while it walks the list without holding
// the lock.
std::vector<FontFace> TrueTypeFont::getFallbackFaces() {
    FallbackList& list = fallbackList();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.faces;
}

// Only stores the number. Glyphs over a lowered budget are freed when their font next goes through
// rasterised.
void TrueTypeFont::setGlyphCacheBudget(std::size_t bytes) { glyphCacheBudget().store(bytes); }

std::size_t TrueTypeFont::getGlyphCacheBudget() { return glyphCacheBudget().load(); }

// The result points into the cache or at m_uncached, so it holds only until the next call on the
// same font; render finishes with one glyph before it asks for another. Null means the size or the
// glyph failed to load, and since nothing is stored then, the next call tries again.
const TrueTypeFont::Raster* TrueTypeFont::rasterised(unsigned index, int pixelSize) {
    const std::size_t budget = getGlyphCacheBudget();
    // A smaller budget set since the last glyph applies at once.
    if (m_glyphCacheBytes > budget) keepGlyphsWithin(budget);
    // Pixel size in the upper 32 bits, glyph index in the lower. keepGlyphsWithin rebuilds the
    // same key from the raster's own fields, so the two must change together.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<unsigned>(pixelSize)) << 32) | index;
    auto found = m_glyphCache.find(key);
    if (found != m_glyphCache.end()) {
        // Moves the node to the front without copying it. The iterators kept in m_glyphCache stay
        // valid, and the back of the list stays the least recently used glyph.
        m_rasters.splice(m_rasters.begin(), m_rasters, found->second);
        return &*found->second;
    }
    if (!setSize(float(pixelSize))) return nullptr;
    auto face = static_cast<FT_Face>(m_face);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return nullptr;
    // The slot belongs to the face and is overwritten by the next glyph loaded, so the metrics and
    // pixels are copied out of it.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Raster raster;
    raster.index = index;
    raster.pixelSize = pixelSize;
    raster.left = slot->bitmap_left;
    raster.top = slot->bitmap_top;
    raster.advance = slot->advance.x;
    raster.gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    // A bitmap in another pixel mode keeps its metrics but no coverage: render draws no rows for
    // it, yet still moves on by its advance.
    if (raster.gray) {
        raster.width = static_cast<int>(bitmap.width);
        raster.rows = static_cast<int>(bitmap.rows);
        raster.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // FreeType's rows may be padded, so the source steps by pitch while the copy is packed
            // at exactly width bytes a row, which is how render reads it.
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(src, src + bitmap.width, raster.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width);
        }
    }
    // This test must come before the subtraction below, which is unsigned and would wrap round for
    // a glyph dearer than the budget. With a budget of 1000 and a cost of 300, older glyphs are
    // trimmed to 700 and the new total stays within 1000.
    if (raster.cost() > budget) {
        // Larger than the whole budget (or none is kept): drawn once, not kept.
        m_uncached = std::move(raster);
        return &m_uncached;
    }
    // The least recently drawn glyphs make room.
    keepGlyphsWithin(budget - raster.cost());
    // Counted before the move, since a moved-from raster no longer has dependable contents to
    // weigh.
    m_glyphCacheBytes += raster.cost();
    m_rasters.push_front(std::move(raster));
    m_glyphCache[key] = m_rasters.begin();
    return &m_rasters.front();
}

void TrueTypeFont::keepGlyphsWithin(std::size_t bytes) {
    while (!m_rasters.empty() && m_glyphCacheBytes > bytes) {
        // A reference into the last node, so its cost and key have to be read before pop_back
        // destroys it.
        const Raster& oldest = m_rasters.back();
        m_glyphCacheBytes -= oldest.cost();
        m_glyphCache.erase((static_cast<std::uint64_t>(static_cast<unsigned>(oldest.pixelSize)) << 32) | oldest.index);
        m_rasters.pop_back();
    }
}

// The static map owns the fonts for the life of the process, which lets m_fallbacks hold plain
// pointers. It is separate from loadFile's map, so one file can have an object in each.
TrueTypeFont* TrueTypeFont::loadFace(const FontFace& wanted) {
    // Faces by full path and index; a face that failed stays null so it is logged once.
    static auto* loaded = new std::map<std::pair<std::string, int>, std::unique_ptr<TrueTypeFont>>();
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::string path = resolveFilePath(wanted.file);
    if (path.empty()) {
        static auto* missing = new std::map<std::string, bool>();
        // A missing file is noted only to keep the log short; it does not enter `loaded`. The path
        // is resolved again on each ask, so a file that turns up later is still found.
        if (!(*missing)[wanted.file]) log("TrueTypeFont: no fallback font \"%s\"", wanted.file.c_str());
        (*missing)[wanted.file] = true;
        return nullptr;
    }
    if (!library()) return nullptr;
    auto key = std::make_pair(path, wanted.face);
    auto found = loaded->find(key);
    if (found != loaded->end()) return found->second.get();
    // Collections are large (tens of MB): FreeType maps the file instead of a copy in memory.
    FT_Face face = nullptr;
    // FreeType takes a negative index as a request to probe the file rather than to open a face,
    // so it is refused before the call.
    if (wanted.face < 0 || FT_New_Face(library(), path.c_str(), wanted.face, &face) != 0) {
        log("TrueTypeFont: \"%s\" has no face %d FreeType can read", path.c_str(), wanted.face);
        (*loaded)[key] = nullptr;
        return nullptr;
    }
    std::unique_ptr<TrueTypeFont> font(new TrueTypeFont());
    font->m_path = path;
    font->m_face = face;
    TrueTypeFont* result = font.get();
    (*loaded)[key] = std::move(font);
    return result;
}

// Called by measure and render before layout. Glyph choices and advances are dropped because they
// may come from the old list; the rasters stay, being keyed by glyph index within this face alone.
void TrueTypeFont::refreshFallbacks() {
    // Read before the list is copied. If another thread sets a new list in between, the older
    // number is what gets stored, and the next call rebuilds once more.
    const unsigned generation = fallbackList().generation.load();
    if (generation == m_fallbackGeneration) return;
    m_fallbackGeneration = generation;
    m_fallbacks.clear();
    m_glyphs.clear();
    m_advances.clear();
    for (const FontFace& listed : getFallbackFaces()) {
        TrueTypeFont* font = loadFace(listed);
        // This font is left out because glyphFor has already asked it first.
        if (font && font != this) m_fallbacks.push_back(font);
    }
}

TrueTypeFont::Glyph TrueTypeFont::glyphFor(char32_t code) {
    auto cached = m_glyphs.find(code);
    if (cached != m_glyphs.end()) return cached->second;
    // Index 0 is FreeType's answer for a character the face lacks. If no fallback has it either,
    // this font and index 0 stand, and the face's own missing-glyph shape is drawn. That outcome
    // is cached too.
    Glyph glyph{this, FT_Get_Char_Index(static_cast<FT_Face>(m_face), code)};
    // Line breaks and other controls never take a fallback glyph.
    if (glyph.index == 0 && code >= 0x20) {
        for (TrueTypeFont* font : m_fallbacks) {
            FT_UInt index = FT_Get_Char_Index(static_cast<FT_Face>(font->m_face), code);
            if (index != 0) {
                glyph = Glyph{font, index};
                break;
            }
        }
    }
    m_glyphs[code] = glyph;
    return glyph;
}

// Successes are kept by resolved path, so different names for one file share a font. A failure is
// not recorded, and the next ask reads the file again.
TrueTypeFont* TrueTypeFont::loadFile(const std::string& file) {
    static auto* loaded = new std::map<std::string, std::unique_ptr<TrueTypeFont>>(); // lives for the process
    std::string path = resolveFilePath(file);
    if (path.empty() || !library()) return nullptr;
    auto found = loaded->find(path);
    if (found != loaded->end()) return found->second.get();
    std::unique_ptr<TrueTypeFont> font(new TrueTypeFont());
    font->m_path = path;
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so the
    // font object owns the bytes.
    font->m_bytes = readFileBytes(path);
    FT_Face face = nullptr;
    if (font->m_bytes.empty() ||
        FT_New_Memory_Face(library(), font->m_bytes.data(), static_cast<FT_Long>(font->m_bytes.size()), 0, &face) !=
            0) {
        log("TrueTypeFont: \"%s\" is not a font FreeType can read", path.c_str());
        return nullptr;
    }
    font->m_face = face;
    TrueTypeFont* result = font.get();
    (*loaded)[path] = std::move(font);
    return result;
}

// Resolves a name once and remembers the answer, including when that is the fallback font. A null
// result is not remembered, so a later ask can succeed.
TrueTypeFont* TrueTypeFont::fontForFile(const std::string& name) {
    auto& byName = fontsByName();
    auto found = byName.find(name);
    if (found != byName.end()) return found->second;
    // No name asks for the engine's default font.
    if (name.empty()) {
        TrueTypeFont* font = fallbackPath().empty() ? nullptr : loadFile(fallbackPath());
        if (font) byName[name] = font;
        else log("TrueTypeFont: no default font");
        return font;
    }
    TrueTypeFont* font = loadFile(name);
    if (!font) {
        const std::string& fallback = fallbackPath();
        log("TrueTypeFont: cannot load font \"%s\"%s", name.c_str(),
            fallback.empty() ? "" : ", using the fallback font");
        if (!fallback.empty()) font = loadFile(fallback);
        if (!font) return nullptr;
    }
    // Later asks for the same name get the same font without more log lines.
    byName[name] = font;
    return font;
}

TrueTypeFont::~TrueTypeFont() {
    // Runs before the members are destroyed, so m_bytes is still there while FreeType closes a
    // face opened from memory.
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
}

bool TrueTypeFont::setSize(float fontSize) {
    // Rounds to whole pixels and then clamps: 23.5 becomes 24, 0.3 rounds to 0 and is raised to 1,
    // and 900 is cut to 512.
    int pixels = static_cast<int>(std::lround(fontSize));
    pixels = std::clamp(pixels, 1, 512);
    if (pixels == m_pixelSize) return true;
    if (FT_Set_Pixel_Sizes(static_cast<FT_Face>(m_face), 0, static_cast<FT_UInt>(pixels)) != 0) {
        log("TrueTypeFont: \"%s\" has no size %d", m_path.c_str(), pixels);
        return false;
    }
    // Stored only on success, so m_pixelSize keeps naming the size the face really has.
    m_pixelSize = pixels;
    return true;
}

// Width in whole pixels that `code` adds after `previous`, where 0 stands for the start of a line.
// Uses the current m_pixelSize, so setSize must have run first.
int TrueTypeFont::advanceOf(char32_t previous, char32_t code) {
    Glyph glyph = glyphFor(code);
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<unsigned>(m_pixelSize)) << 32) | code;
    auto cached = m_advances.find(key);
    long advance = 0;
    if (cached != m_advances.end()) {
        advance = cached->second;
    } else {
        // A fallback face is set to this font's pixel size before it measures.
        auto face = static_cast<FT_Face>(glyph.font->m_face);
        if ((glyph.font == this || glyph.font->setSize(float(m_pixelSize))) &&
            FT_Load_Glyph(face, glyph.index, FT_LOAD_DEFAULT) == 0)
            advance = face->glyph->advance.x;
        // A glyph that failed to load is stored with advance 0: it takes no width and is not tried
        // again until the fallback list changes.
        m_advances[key] = advance;
    }
    // Kerning pairs only exist within one face.
    if (previous) {
        Glyph before = glyphFor(previous);
        auto face = static_cast<FT_Face>(glyph.font->m_face);
        if (before.font == glyph.font && FT_HAS_KERNING(face)) {
            FT_Vector kerning{0, 0};
            if (FT_Get_Kerning(face, before.index, glyph.index, FT_KERNING_DEFAULT, &kerning) == 0)
                advance += kerning.x;
        }
    }
    // FreeType counts in 1/64 pixel. Adding 32 before the shift rounds to the nearest: 650 gives
    // 10 and 680 gives 11.
    return static_cast<int>((advance + 32) >> 6);
}

// A maxWidth of 0 or less turns wrapping off, leaving only line breaks in the text. The result has
// at least one line, even for empty text. Glyph choices and size must be current, so callers run
// setSize and refreshFallbacks first.
std::vector<TrueTypeFont::Line> TrueTypeFont::layout(const std::string& text, int maxWidth) {
    std::vector<Line> lines;
    std::vector<char32_t> codes = decodeUtf8(text);
    Line line;
    auto widthOf = [this](const std::vector<char32_t>& glyphs) {
        int width = 0;
        char32_t previous = 0;
        for (char32_t c : glyphs) {
            width += advanceOf(previous, c);
            previous = c;
        }
        return width;
    };
    // Measures before the move and then starts a fresh Line, because the moved-from one cannot be
    // relied on to be empty.
    auto pushLine = [&] {
        line.width = widthOf(line.glyphs);
        lines.push_back(std::move(line));
        line = Line();
    };
    size_t i = 0;
    // Runs one step past the last character so that the final line is pushed as well. "a\n"
    // therefore gives two lines, "a" and an empty one.
    while (i <= codes.size()) {
        if (i == codes.size() || codes[i] == U'\n') {
            pushLine();
            ++i;
            continue;
        }
        if (codes[i] == U'\r') {
            ++i;
            continue;
        }
        // The next word, with the spaces before it.
        size_t start = i;
        while (i < codes.size() && codes[i] == U' ') ++i;
        while (i < codes.size() && codes[i] != U' ' && codes[i] != U'\n') ++i;
        std::vector<char32_t> word(codes.begin() + static_cast<std::ptrdiff_t>(start),
                                   codes.begin() + static_cast<std::ptrdiff_t>(i));
        if (maxWidth <= 0) {
            line.glyphs.insert(line.glyphs.end(), word.begin(), word.end());
            continue;
        }
        std::vector<char32_t> candidate = line.glyphs;
        candidate.insert(candidate.end(), word.begin(), word.end());
        // The joined line is measured afresh rather than by adding widths, so kerning across the
        // join and the spaces before the word both count.
        if (widthOf(candidate) <= maxWidth) {
            line.glyphs = std::move(candidate);
            continue;
        }
        if (!line.glyphs.empty()) {
            pushLine();
            // A wrapped line does not start with the spaces that separated it.
            word.erase(word.begin(), std::find_if(word.begin(), word.end(), [](char32_t c) { return c != U' '; }));
        }
        // A word wider than the box is cut where it stops fitting.
        for (char32_t c : word) {
            line.glyphs.push_back(c);
            // The size test lets a single glyph wider than the box stand alone instead of pushing
            // an empty line before it. With glyphs 6 wide and a box of 10, "abc" gives "a" and
            // "b", and "c" stays open for the next word.
            if (line.glyphs.size() > 1 && widthOf(line.glyphs) > maxWidth) {
                line.glyphs.pop_back();
                pushLine();
                line.glyphs.push_back(c);
            }
        }
    }
    return lines;
}

// A positive side of `dimensions` is returned as given and also sets the wrap width; a side of 0
// is measured from the text. An unusable face or size gives a default Size.
Size TrueTypeFont::measure(const std::string& text, float fontSize, Size dimensions) {
    if (!m_face || !setSize(fontSize)) return Size();
    refreshFallbacks();
    auto face = static_cast<FT_Face>(m_face);
    // Rounded up to whole pixels so that lines do not overlap: 1100/64 is about 17.2 and (1100 +
    // 63) >> 6 is 18.
    int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    std::vector<Line> lines = layout(text, dimensions.width > 0 ? static_cast<int>(dimensions.width) : 0);
    int textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    // Layout returns one line even for empty text, so without this test an empty string would be
    // one line high.
    bool blank = text.empty();
    float width = dimensions.width > 0 ? dimensions.width : (blank ? 0.0f : float(textWidth));
    float height = dimensions.height > 0 ? dimensions.height : (blank ? 0.0f : float(lineHeight * int(lines.size())));
    return Size(width, height);
}

// Lays the text out as measure does, gathers glyph coverage in a one-byte-per-pixel buffer, then
// widens that to RGBA. The bitmap comes back without pixels if the size cannot be set, the box has
// an empty side or the box is too large.
TextBitmap TrueTypeFont::render(const std::string& text, float fontSize, Size dimensions, TextHAlignment hAlign,
                                TextVAlignment vAlign) {
    TextBitmap bitmap;
    if (!m_face || !setSize(fontSize)) return bitmap;
    refreshFallbacks();
    auto face = static_cast<FT_Face>(m_face);
    int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    std::vector<Line> lines = layout(text, dimensions.width > 0 ? static_cast<int>(dimensions.width) : 0);
    int textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    int textHeight = text.empty() ? 0 : lineHeight * static_cast<int>(lines.size());
    int boxWidth = dimensions.width > 0 ? static_cast<int>(std::ceil(dimensions.width)) : textWidth;
    int boxHeight = dimensions.height > 0 ? static_cast<int>(std::ceil(dimensions.height)) : textHeight;
    if (boxWidth <= 0 || boxHeight <= 0) return bitmap;
    // Checked before the buffers are allocated, with the product taken in size_t so that it is not
    // limited to the range of int.
    if (boxWidth > Image::kMaxSide || boxHeight > Image::kMaxSide ||
        static_cast<std::size_t>(boxWidth) * boxHeight > Image::kMaxPixels) {
        log("TrueTypeFont: text box %dx%d is too large", boxWidth, boxHeight);
        return bitmap;
    }
    bitmap.width = boxWidth;
    bitmap.height = boxHeight;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(boxWidth) * boxHeight, 0);

    // Text taller than the box gives a negative top: 30 rows in a box of 20 start at -5 when
    // centred and at -10 when set to the bottom. The clipping below cuts what falls outside.
    int top = vAlign == TextVAlignment::Top ? 0
              : vAlign == TextVAlignment::Center ? (boxHeight - textHeight) / 2
                                                 : boxHeight - textHeight;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int x = hAlign == TextHAlignment::Left ? 0
                : hAlign == TextHAlignment::Center ? (boxWidth - line.width) / 2
                                                   : boxWidth - line.width;
        // With top 0, a line height of 18 and an ascender of 14, the second line's baseline is at
        // row 32.
        int baseline = top + static_cast<int>(n) * lineHeight + ascender;
        char32_t previous = 0;
        for (char32_t code : line.glyphs) {
            Glyph chosen = glyphFor(code);
            auto glyphFace = static_cast<FT_Face>(chosen.font->m_face);
            if (previous) {
                Glyph before = glyphFor(previous);
                FT_Vector kerning{0, 0};
                if (before.font == chosen.font && FT_HAS_KERNING(glyphFace) &&
                    FT_Get_Kerning(glyphFace, before.index, chosen.index, FT_KERNING_DEFAULT, &kerning) == 0)
                    x += static_cast<int>((kerning.x + 32) >> 6);
            }
            previous = code;
            // Glyphs come rendered from their face's cache: drawn once, reused by every label.
            const Raster* glyph = chosen.font->rasterised(chosen.index, m_pixelSize);
            if (!glyph) continue;
            int gx = x + glyph->left;
            // FreeType measures `top` upwards from the baseline while rows here count downwards,
            // hence the subtraction: baseline 32 and top 12 start the glyph at row 20.
            int gy = baseline - glyph->top;
            // Rows and columns of the glyph inside the box.
            const int row0 = std::max(0, -gy), row1 = glyph->gray ? std::min(glyph->rows, boxHeight - gy) : 0;
            // For a glyph 10 wide at gx -3 in a box of 5, columns 3 to 7 are drawn and land on 0
            // to 4.
            const int col0 = std::max(0, -gx), col1 = std::min(glyph->width, boxWidth - gx);
            for (int row = row0; row < row1 && col0 < col1; ++row) {
                const std::uint8_t* src = glyph->coverage.data() + static_cast<std::ptrdiff_t>(row) * glyph->width;
                std::uint8_t* dst = alpha.data() + static_cast<std::size_t>(gy + row) * boxWidth;
                // Neighbouring glyphs can overlap. Keeping the larger coverage stops one from
                // erasing the other, and the value cannot pass 255.
                for (int col = col0; col < col1; ++col) dst[gx + col] = std::max(dst[gx + col], src[col]);
            }
            x += static_cast<int>((glyph->advance + 32) >> 6);
        }
    }
    // White with the coverage in every channel (premultiplied): one 32-bit word a pixel.
    bitmap.rgba.resize(alpha.size() * 4);
    std::uint8_t* out = bitmap.rgba.data();
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // The multiplication repeats the byte four times, 0x80 becoming 0x80808080, so byte order
        // makes no difference. memcpy writes the word without asking for aligned memory.
        const std::uint32_t word = std::uint32_t(alpha[i]) * 0x01010101u;
        std::memcpy(out + i * 4, &word, 4);
    }
    return bitmap;
}

} // namespace engine

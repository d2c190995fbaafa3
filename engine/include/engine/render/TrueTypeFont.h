// TrueType text through FreeType: fonts loaded once per file, text laid out in a box and rasterised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A rasterised text: white, with coverage in alpha, premultiplied (every channel equals alpha).
struct TextBitmap {
    int width = 0;                  // pixels
    int height = 0;                 // pixels
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, top row first
    bool empty() const { return width == 0 || height == 0; }
};

// One face of a font file: collections (".ttc") hold several, numbered from 0.
struct FontFace {
    std::string file; // full path or a name found through the file utilities
    int face = 0;     // face index within the file
};

class TrueTypeFont {
public:
    // The font of a file: a full path or a name found through the file utilities; loaded once and
    // kept for the process. When the file is missing or not a font, the fallback font is used if
    // one is set and loads (with a log line either way); null when neither loads. An empty name
    // asks for the fallback (the engine's default font) without a log line.
    static TrueTypeFont* fontForFile(const std::string& name);
    // A font file to use when the asked one cannot be loaded ("" for none); the system's Liberation
    // Sans by default, which the host replaces with the asset pack's font.
    static void setFallbackFontPath(const std::string& path);
    // Faces tried, in order, for a character the label's own font lacks (Chinese, Japanese and
    // Korean text over a Latin font). A character no face has draws the own font's missing-glyph
    // box. Empty by default; the host lists the pack's CJK collection. Faces load at first use,
    // once for the process; a face that cannot be loaded is logged once and skipped.
    static void setFallbackFaces(const std::vector<FontFace>& faces);
    static std::vector<FontFace> getFallbackFaces();
    // Bytes of rasterised glyphs each font keeps for reuse by later labels (coverage and a fixed
    // overhead per glyph); the least recently drawn go first when a new one would pass it. 0 keeps
    // none. 1 MiB by default: about a thousand CJK glyphs at 30 pixels.
    static void setGlyphCacheBudget(std::size_t bytes);
    static std::size_t getGlyphCacheBudget();
    static constexpr std::size_t kDefaultGlyphCacheBudget = 1u << 20;
    static constexpr std::size_t kGlyphOverhead = 64; // bytes counted per kept glyph beside its pixels

    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // Lays out UTF-8 text at `fontSize` pixels: lines split at "\n", and when the box has a width,
    // at spaces (or anywhere in a word longer than the box) to fit it. A box of 0 x 0 fits the text;
    // a width with height 0 grows downwards as needed; text outside a fixed box is clipped.
    TextBitmap render(const std::string& text, float fontSize, Size dimensions, TextHAlignment hAlign,
                      TextVAlignment vAlign);
    // The size `render` would give.
    Size measure(const std::string& text, float fontSize, Size dimensions);

    const std::string& getPath() const { return m_path; }
    // The fallback faces this font tries after its own, as loaded for the current list.
    std::vector<TrueTypeFont*> getFallbackFonts() {
        refreshFallbacks();
        return m_fallbacks;
    }
    // What this font's glyph cache holds now (for tests and figures).
    std::size_t getCachedGlyphCount() const { return m_glyphCache.size(); }
    std::size_t getCachedGlyphBytes() const { return m_glyphCacheBytes; }

private:
    TrueTypeFont() = default;
    static TrueTypeFont* loadFile(const std::string& file);
    static TrueTypeFont* loadFace(const FontFace& face);
    // The font and glyph index that draw a code point: this font's own glyph, else the first
    // fallback face that has one, else this font's missing-glyph glyph (index 0).
    struct Glyph {
        TrueTypeFont* font = nullptr;
        unsigned index = 0;
    };
    Glyph glyphFor(char32_t code);
    void refreshFallbacks();
    // A glyph of this font rasterised at a pixel size, as FreeType renders it.
    struct Raster {
        unsigned index = 0;              // glyph index
        int pixelSize = 0;               // size it was rendered at
        int left = 0, top = 0;           // bitmap offset from the pen and above the baseline
        int width = 0, rows = 0;         // coverage size
        long advance = 0;                // 26.6 horizontal advance
        bool gray = false;               // 8-bit coverage (a bitmap strike in another mode only advances)
        std::vector<std::uint8_t> coverage; // width * rows, top row first
        std::size_t cost() const { return coverage.size() + kGlyphOverhead; }
    };
    // The glyph from the cache, rendered and kept on a miss; null when FreeType cannot render it.
    // The answer stays valid until the next call on this font.
    const Raster* rasterised(unsigned index, int pixelSize);
    // Drops the least recently drawn glyphs until the kept ones cost at most `bytes`.
    void keepGlyphsWithin(std::size_t bytes);
    struct Line {
        std::vector<char32_t> glyphs; // code points of the line
        int width = 0;                // advance width in pixels
    };
    bool setSize(float fontSize);
    int advanceOf(char32_t previous, char32_t code);
    std::vector<Line> layout(const std::string& text, int maxWidth);

    std::string m_path;                 // the file it came from
    std::vector<std::uint8_t> m_bytes;  // the font file, which FreeType reads in place
    void* m_face = nullptr;             // FT_Face
    int m_pixelSize = 0;                // size the face is set to
    std::unordered_map<std::uint64_t, long> m_advances; // advance (26.6) by (pixel size, code point)
    std::map<char32_t, Glyph> m_glyphs;  // the face chosen for each code point seen
    std::vector<TrueTypeFont*> m_fallbacks; // the fallback faces that loaded, in order
    unsigned m_fallbackGeneration = 0;   // the fallback list m_glyphs and m_fallbacks were made for
    std::list<Raster> m_rasters;         // kept glyphs, most recently drawn first
    std::unordered_map<std::uint64_t, std::list<Raster>::iterator> m_glyphCache; // (size, index) -> raster
    std::size_t m_glyphCacheBytes = 0;   // sum of the kept glyphs' costs
    Raster m_uncached;                   // a glyph drawn without keeping it (larger than the budget)
};

} // namespace engine

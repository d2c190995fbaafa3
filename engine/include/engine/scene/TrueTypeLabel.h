// A text label drawn with a TrueType font: font file, size, box, alignment, colour, several lines.
#pragma once

#include <string>

#include "engine/render/TrueTypeFont.h"
#include "engine/scene/Sprite.h"

namespace engine {

// The text is rasterised into the label's own texture whenever text, font, size, box or alignment
// change; the colour tints it (the pixels are white), so colour and opacity changes cost nothing.
class TrueTypeLabel : public Sprite {
public:
    // New, autoreleased labels. `fontName` is a font file ("Fonts/arial.ttf"); a name without an
    // extension gets ".ttf". A box of 0 x 0 fits the text.
    static TrueTypeLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    static TrueTypeLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 const Size& dimensions, TextHAlignment hAlignment);
    static TrueTypeLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }
    virtual void setFontName(const std::string& fontName);
    virtual const std::string& getFontName() const { return m_fontName; }
    virtual void setFontSize(float fontSize);
    virtual float getFontSize() const { return m_fontSize; }
    virtual void setDimensions(const Size& dimensions);
    virtual const Size& getDimensions() const { return m_dimensions; }
    virtual void setHorizontalAlignment(TextHAlignment alignment);
    virtual TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    virtual void setVerticalAlignment(TextVAlignment alignment);
    virtual TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

private:
    void updateTexture();

    std::string m_text;                                 // UTF-8 text, "\n" breaks lines
    std::string m_fontName;                             // font file as asked
    float m_fontSize = 12.0f;                           // pixels (points)
    Size m_dimensions;                                  // box, 0 x 0 fits the text
    TextHAlignment m_hAlignment = TextHAlignment::Center; // within the box
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    TrueTypeFont* m_font = nullptr;                     // process-wide font, not owned
};

} // namespace engine

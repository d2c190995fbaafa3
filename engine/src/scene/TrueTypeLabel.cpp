// TrueType labels: text to texture through the font, shown by the sprite machinery.
#include "engine/scene/TrueTypeLabel.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Renders text through a font into a texture and shows it as a sprite. The shorter factories fill
// in defaults and end in the longest one. Each setter returns early if its value is unchanged;
// otherwise it stores it and calls updateTexture, which renders the whole text anew and replaces
// both texture and rectangle. Changing several properties therefore costs one rendering for each.
TrueTypeLabel* TrueTypeLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

TrueTypeLabel* TrueTypeLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions, TextHAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

TrueTypeLabel* TrueTypeLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new TrueTypeLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TrueTypeLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // The fields above are stored without their setters so that the text is rendered once, by
    // setFontName. Clearing the name keeps an equal, non-empty name from an earlier set-up from
    // ending that call early.
    m_fontName.clear();
    setFontName(fontName);
    return true;
}

void TrueTypeLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    updateTexture();
}

void TrueTypeLabel::setFontName(const std::string& fontName) {
    // The name alone is not enough: if no font was found for it, asking again tries to load it
    // again.
    if (fontName == m_fontName && m_font) return;
    // The name is kept as given, without the added suffix, so that the comparison above works on
    // the caller's spelling.
    m_fontName = fontName;
    std::string file = fontName;
    // "arial" means the font file "arial.ttf"; an empty name is the engine's default font.
    if (!file.empty() && file.find('.') == std::string::npos) file += ".ttf";
    m_font = TrueTypeFont::fontForFile(file);
    updateTexture();
}

void TrueTypeLabel::setFontSize(float fontSize) {
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    updateTexture();
}

void TrueTypeLabel::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void TrueTypeLabel::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void TrueTypeLabel::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

void TrueTypeLabel::updateTexture() {
    TextBitmap bitmap;
    // With no font the bitmap stays empty, and the label is then treated like one with empty text.
    if (m_font) bitmap = m_font->render(m_text, m_fontSize, m_dimensions, m_hAlignment, m_vAlignment);
    if (bitmap.empty()) {
        setTexture(nullptr);
        // An empty text still takes its box, so layouts around it hold.
        setTextureRect(Rect(Point(), m_dimensions));
        return;
    }
    auto* texture = new Texture2D();
    texture->initWithRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height, true);
    // The text is rendered again after a context loss rather than kept as pixels beside the GL copy
    // (the font lives for the process).
    texture->setPixelMaker([font = m_font, text = m_text, size = m_fontSize, dimensions = m_dimensions,
                            h = m_hAlignment, v = m_vAlignment](std::vector<std::uint8_t>& rgba) {
        // Works from captured copies and not from the label, so it still gives this texture's own
        // text if the label has since changed or gone.
        TextBitmap again = font->render(text, size, dimensions, h, v);
        rgba = std::move(again.rgba);
        return !rgba.empty();
    });
    setTexture(texture);
    // setTexture has retained the texture, so this drops the reference from new and leaves it to
    // the sprite. Released any earlier, it would be destroyed before use.
    texture->release();
    // setTexture keeps an existing rectangle, so it must be set here. Otherwise, text growing from
    // 40 to 100 pixels wide would still show only 40.
    setTextureRect(Rect(0, 0, float(bitmap.width), float(bitmap.height)));
}

} // namespace engine

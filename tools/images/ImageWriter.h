// Placeholder images for the sample pack and test fixtures: a clear shape (flat or a gradient) in a
// colour with a caption, its name or no text, saved as PNG (with alpha) or JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace imagewriter {

enum class Shape {
    Rect,    // the whole picture
    Round,   // a rectangle with rounded corners
    Circle,  // an ellipse touching the four sides
    Ring,    // the outline of that ellipse
    Diamond, // a rhombus touching the middle of each side
    Frame,   // a rectangular outline, transparent inside
    Digits,  // ten equal cells across the width showing 0 to 9 in the colour, on transparency
             // (the glyph sheets of character-atlas labels); no file-name label
    PriceDigits, // twelve equal cells showing '.', '/' and 0 to 9 like Digits: a glyph sheet that
                 // starts at '.', for prices
    Rows,    // rows of kRowHeight pixels filled with the colour, row i labelled "Stage i + 1" (the
             // stage-name strips of a continent); no file-name label
};

constexpr int kRowHeight = 15;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// What text a picture carries and where.
enum class Label {
    Auto,    // the pack decides: the caption when the caption table has one, a small name in the
             // corner for backgrounds and panels (a side of 300 pixels or more), else the name
    Name,    // the given text centred and fitted (the file name, unless a caption is given)
    Caption, // the caption table's word in the picture's language, centred and fitted
    Corner,  // the given text small in the top-left corner
    None,    // no text
};

// One picture of a list: where it goes in the pack and what it shows.
struct ImageSpec {
    std::string path; // relative to the pack, e.g. "Source/Button_OptionOk-eng.png"
    int width = 0;
    int height = 0;
    Shape shape = Shape::Rect;
    Rgba colour;
    bool gradient = false;     // the fill darkens from the top down instead of being flat
    Label label = Label::Auto; // renderPlaceholder draws Corner in the corner, None not at all,
                               // anything else centred
};

// A line of the caption table: the word the pictures named (base names without the language
// suffix, e.g. "Button_Yes") stand for, in each language. A picture whose base name ends in "-eng"
// takes the English word, "-jap" the Japanese one, any other the Korean one.
struct Caption {
    std::vector<std::string> names;
    std::string korean, english, japanese;
};

// The caption of a picture's base name ("Button_Yes-eng" -> "Yes"), "" when no line names it.
std::string captionFor(const std::vector<Caption>& table, const std::string& baseName);

// Fonts that draw the characters the label font lacks (Hangul, kana, kanji), tried in order.
void setFallbackFonts(std::vector<std::string> fonts);

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

constexpr int kMaxSide = 4096;

// The label a picture carries: its file name without folder and extension.
std::string baseName(std::string_view path);

// Draws the shape and the label (UTF-8; light text with a dark outline: fitted to the picture, or
// small in the corner for Label::Corner). With an empty font path, or a font that does not load,
// only the shape is drawn and `error` says why.
Image renderPlaceholder(const ImageSpec& spec, const std::string& label, const std::string& fontPath,
                        std::string* error = nullptr);

// JPEG has no alpha: the picture is laid over black. `quality` 1..100.
bool writePng(const std::string& file, const Image& image, std::string* error = nullptr);
bool writeJpeg(const std::string& file, const Image& image, int quality = 90, std::string* error = nullptr);

// Renders and writes `spec` under `packDir` (folders are made), as PNG or JPEG by the extension,
// with `text` as its label (default: the base name; none for Label::None).
bool writePlaceholder(const std::string& packDir, const ImageSpec& spec, const std::string& fontPath,
                      std::string* error = nullptr, const std::string* text = nullptr);

// Parses a list: one picture a line, "<path> <W>x<H> <shape> <RRGGBB[AA]> [gradient] [caption |
// name | corner | plain | unlabelled]", or a caption line "caption <name>[,<name>...] = <Korean> | <English> |
// <Japanese>" (added to `captions` when given); blank lines and lines starting with "#" are
// skipped. Each bad line adds "<listName>:<line>: <why>" to `errors` and is left out. A path must
// stay inside the pack: relative, no ".." part, ending in .png, .jpg or .jpeg.
std::vector<ImageSpec> parseImageList(std::string_view text, const std::string& listName,
                                      std::vector<std::string>& errors, std::vector<Caption>* captions = nullptr);

// The text and place a listed picture gets in the pack (resolves Label::Auto); `text` is "" for
// none. A picture listed as `caption` that the table has no word for is an error.
bool packLabel(const ImageSpec& spec, const std::vector<Caption>& captions, ImageSpec& resolved, std::string& text,
               std::string& error);

} // namespace imagewriter

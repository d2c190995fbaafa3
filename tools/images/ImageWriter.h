// Placeholder images for the sample pack and test fixtures: a clear shape in a colour with the
// file's base name written across it, saved as PNG (with alpha) or JPEG.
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
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One picture of a list: where it goes in the pack and what it shows.
struct ImageSpec {
    std::string path; // relative to the pack, e.g. "Source/Button_OptionOk-eng.png"
    int width = 0;
    int height = 0;
    Shape shape = Shape::Rect;
    Rgba colour;
    bool labelled = true; // the file name is written across the shape
};

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

constexpr int kMaxSide = 4096;

// The label a picture carries: its file name without folder and extension.
std::string baseName(std::string_view path);

// Draws the shape and the label (fitted to the picture, light text with a dark outline). With an
// empty font path, or a font that does not load, only the shape is drawn and `error` says why.
Image renderPlaceholder(const ImageSpec& spec, const std::string& label, const std::string& fontPath,
                        std::string* error = nullptr);

// JPEG has no alpha: the picture is laid over black. `quality` 1..100.
bool writePng(const std::string& file, const Image& image, std::string* error = nullptr);
bool writeJpeg(const std::string& file, const Image& image, int quality = 90, std::string* error = nullptr);

// Renders and writes `spec` under `packDir` (folders are made), as PNG or JPEG by the extension.
bool writePlaceholder(const std::string& packDir, const ImageSpec& spec, const std::string& fontPath,
                      std::string* error = nullptr);

// Parses a list: one picture a line, "<path> <W>x<H> <shape> <RRGGBB[AA]>"; blank lines and lines
// starting with "#" are skipped. Each bad line adds "<listName>:<line>: <why>" to `errors` and is
// left out. A path must stay inside the pack: relative, no "..", ending in .png, .jpg or .jpeg.
std::vector<ImageSpec> parseImageList(std::string_view text, const std::string& listName,
                                      std::vector<std::string>& errors);

} // namespace imagewriter

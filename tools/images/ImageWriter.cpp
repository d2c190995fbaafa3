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
#include <filesystem>
#include <sstream>

namespace imagewriter {
namespace {

namespace fs = std::filesystem;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Signed distance in pixels from the point (relative to the centre) to the shape's edge; negative
// inside. Ellipse and rhombus distances are the usual close approximations, exact on the axes.
float ellipseDistance(float x, float y, float a, float b) {
    const float k = std::sqrt((x * x) / (a * a) + (y * y) / (b * b));
    return (k - 1.0f) * std::min(a, b);
}

float shapeDistance(Shape shape, float x, float y, float halfW, float halfH, float thickness) {
    switch (shape) {
    case Shape::Rect:
        return std::max(std::fabs(x) - halfW, std::fabs(y) - halfH);
    case Shape::Round: {
        const float r = std::min(halfW, halfH) * 0.4f;
        const float qx = std::fabs(x) - (halfW - r);
        const float qy = std::fabs(y) - (halfH - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    }
    case Shape::Circle:
        return ellipseDistance(x, y, halfW, halfH);
    case Shape::Ring:
        return std::fabs(ellipseDistance(x, y, halfW, halfH) + thickness / 2) - thickness / 2;
    case Shape::Diamond:
        return (std::fabs(x) / halfW + std::fabs(y) / halfH - 1.0f) * (halfW * halfH) / std::hypot(halfW, halfH);
    case Shape::Frame: {
        const float outer = std::max(std::fabs(x) - halfW, std::fabs(y) - halfH);
        return std::max(outer, -(outer + thickness));
    }
    case Shape::Digits:
        return 1.0f; // drawn cell by cell as text
    }
    return 1.0f;
}

// Source-over on straight alpha.
void blend(std::uint8_t* dst, Rgba src, float coverage) {
    const float sa = (src.a / 255.0f) * clamp01(coverage);
    if (sa <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    const std::uint8_t channels[3] = {src.r, src.g, src.b};
    for (int c = 0; c < 3; ++c) {
        const float value = (channels[c] * sa + dst[c] * da * (1.0f - sa)) / outA;
        dst[c] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, value)));
    }
    dst[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
}

// The label as a coverage mask of the picture's size, centred; empty on failure.
// `heightShare` is the largest text size as a share of the height.
std::vector<float> textMask(const std::string& label, const std::string& fontPath, int width, int height,
                            int& pixelSize, std::string* error, float heightShare = 0.45f) {
    std::vector<float> mask;
    if (label.empty() || fontPath.empty()) return mask;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        setError(error, "FreeType did not start");
        return mask;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        setError(error, "font " + fontPath + " did not load");
        FT_Done_FreeType(library);
        return mask;
    }
    auto measure = [&](int size) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        long advance = 0;
        for (unsigned char c : label) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x >> 6;
        }
        return advance;
    };
    // As large as fits: at most the height share, at most nine tenths of the width.
    pixelSize = std::max(6, static_cast<int>(height * heightShare));
    const long wide = measure(pixelSize);
    if (wide > width * 0.9f) pixelSize = std::max(6, static_cast<int>(pixelSize * (width * 0.9f) / wide));
    const long advance = measure(pixelSize);

    mask.assign(static_cast<size_t>(width) * height, 0.0f);
    const long ascender = face->size->metrics.ascender >> 6;
    const long descender = face->size->metrics.descender >> 6;
    long penX = (width - advance) / 2;
    const long baseline = (height + ascender + descender) / 2;
    for (unsigned char c : label) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            const long y = baseline - glyph->bitmap_top + static_cast<long>(row);
            if (y < 0 || y >= height) continue;
            for (unsigned int col = 0; col < bitmap.width; ++col) {
                const long x = penX + glyph->bitmap_left + static_cast<long>(col);
                if (x < 0 || x >= width) continue;
                float& cell = mask[static_cast<size_t>(y) * width + x];
                cell = std::max(cell, bitmap.buffer[row * bitmap.pitch + col] / 255.0f);
            }
        }
        penX += glyph->advance.x >> 6;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return mask;
}

bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

bool parseColour(const std::string& text, Rgba& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    unsigned int value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const std::string pair = text.substr(i * 2, 2);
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
                                                          {"digits", Shape::Digits}};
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
        if (i != x && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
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
        if (part.empty() || part == "." || part == "..") return false;
    }
    return path.back() != '/';
}

} // namespace

std::string baseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

namespace {

// Ten cells, each a digit in the listed colour with a dark outline, for character-atlas labels.
Image renderDigits(const ImageSpec& spec, const std::string& fontPath, std::string* error) {
    Image image;
    image.width = std::clamp(spec.width, 1, kMaxSide);
    image.height = std::clamp(spec.height, 1, kMaxSide);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const int cellW = image.width / 10;
    if (cellW < 1) return image;
    for (int digit = 0; digit < 10; ++digit) {
        int pixelSize = 0;
        const std::vector<float> mask =
            textMask(std::string(1, static_cast<char>('0' + digit)), fontPath, cellW, image.height, pixelSize, error, 0.9f);
        if (mask.empty()) return image;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < cellW; ++x) {
                float outline = 0.0f;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= cellW || sy >= image.height) continue;
                        outline = std::max(outline, mask[static_cast<size_t>(sy) * cellW + sx]);
                    }
                }
                std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + digit * cellW + x) * 4];
                blend(pixel, Rgba{20, 20, 20, 230}, outline);
                blend(pixel, spec.colour, mask[static_cast<size_t>(y) * cellW + x]);
            }
        }
    }
    return image;
}

} // namespace

Image renderPlaceholder(const ImageSpec& spec, const std::string& label, const std::string& fontPath,
                        std::string* error) {
    if (spec.shape == Shape::Digits) return renderDigits(spec, fontPath, error);
    Image image;
    image.width = std::clamp(spec.width, 1, kMaxSide);
    image.height = std::clamp(spec.height, 1, kMaxSide);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const float halfW = image.width / 2.0f;
    const float halfH = image.height / 2.0f;
    const float thickness = std::max(2.0f, std::min(image.width, image.height) * 0.12f);
    const float border = std::max(1.0f, std::min(image.width, image.height) / 24.0f);
    const Rgba edge{static_cast<std::uint8_t>(spec.colour.r * 0.55f), static_cast<std::uint8_t>(spec.colour.g * 0.55f),
                    static_cast<std::uint8_t>(spec.colour.b * 0.55f), spec.colour.a};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float d = shapeDistance(spec.shape, x + 0.5f - halfW, y + 0.5f - halfH, halfW, halfH, thickness);
            std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // A darker rim makes the outline readable on any background.
            blend(pixel, edge, 0.5f - d);
            blend(pixel, spec.colour, 0.5f - (d + border));
        }
    }
    int pixelSize = 0;
    const std::vector<float> mask = textMask(label, fontPath, image.width, image.height, pixelSize, error);
    if (mask.empty()) return image;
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
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "image has no pixels");
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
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
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<std::uint8_t>(image.rgba[i * 4 + c] * a / 255);
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        setError(error, file + ": cannot be written");
        return false;
    }
    jpeg_compress_struct info{};
    JpegError jerr{};
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = &jpegErrorExit;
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
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * image.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const bool closed = std::fclose(out) == 0;
    if (!closed) setError(error, file + ": write failed");
    return closed;
}

bool writePlaceholder(const std::string& packDir, const ImageSpec& spec, const std::string& fontPath,
                      std::string* error) {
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
    const Image image = renderPlaceholder(spec, spec.labelled ? baseName(spec.path) : std::string(), fontPath, &fontError);
    if (!fontError.empty()) {
        setError(error, fontError);
        return false;
    }
    if (hasExtension(spec.path, {".jpg", ".jpeg"})) return writeJpeg(target.string(), image, 90, error);
    return writePng(target.string(), image, error);
}

std::vector<ImageSpec> parseImageList(std::string_view text, const std::string& listName,
                                      std::vector<std::string>& errors) {
    std::vector<ImageSpec> specs;
    std::stringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.empty() || words[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            errors.push_back(listName + ":" + std::to_string(number) + ": " + why);
        };
        ImageSpec spec;
        spec.path = words[0];
        const bool unlabelled = words.size() == 5 && words[4] == "unlabelled";
        spec.labelled = !unlabelled;
        if (words.size() != 4 && !unlabelled) {
            fail("expected <path> <W>x<H> <shape> <RRGGBB[AA]> [unlabelled]");
        } else if (!isSafePackPath(spec.path) || !hasExtension(spec.path, {".png", ".jpg", ".jpeg"})) {
            fail("path must be relative, inside the pack, and end in .png, .jpg or .jpeg: " + spec.path);
        } else if (!parseSize(words[1], spec.width, spec.height)) {
            fail("size must be <W>x<H> with sides from 1 to " + std::to_string(kMaxSide) + ": " + words[1]);
        } else if (!parseShape(words[2], spec.shape)) {
            fail("shape must be rect, round, circle, ring, diamond, frame or digits: " + words[2]);
        } else if (!parseColour(words[3], spec.colour)) {
            fail("colour must be RRGGBB or RRGGBBAA in hexadecimal: " + words[3]);
        } else {
            specs.push_back(spec);
        }
    }
    return specs;
}

} // namespace imagewriter

// A decoded picture in memory (RGBA, 8 bits a channel): PNG and JPEG decoding and PNG writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// Where an image's bytes came from, so that a texture made from it can be decoded again after the
// GL context is re-created.
struct ImageSource {
    std::string path;                                         // full path of the file, or ""
    std::shared_ptr<const std::vector<std::uint8_t>> encoded; // the encoded bytes, when from memory
    ImageFormat format = ImageFormat::Unknown;                // format of `encoded`
};

// Damaged, truncated or oversized input never aborts the process: the init functions log what
// was wrong and return false, and the image stays empty. A claimed size past the limits below is
// refused from the header, before anything is decoded or allocated for it; a PNG chunk that claims
// more bytes than the file holds is refused before libpng reads it.
//
// PNG: every colour type and depth; 16-bit samples are reduced to 8 bits by libpng (a file without
// gAMA or sRGB is taken as sRGB, like an 8-bit one), interlaced or not. JPEG: greyscale, YCbCr and
// RGB, and CMYK or YCCK (Adobe's inverted ink included) converted to RGB; a file that lacks only its
// end marker is shown whole. EXIF orientation is not applied: pictures are shown as stored (the
// game's art carries none).
class Image : public Ref {
public:
    // Largest accepted side and pixel count; bigger pictures are refused as damaged or hostile.
    static constexpr int kMaxSide = 16384;
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 24;

    Image() = default;

    // Decodes a PNG or JPEG file (by its bytes' signature, not its name).
    bool initWithImageFile(const std::string& path);
    // Decodes PNG or JPEG bytes; `format` Unknown sniffs the signature.
    bool initWithImageData(const std::uint8_t* data, std::size_t size, ImageFormat format = ImageFormat::Unknown);
    // Takes width x height RGBA pixels, rows top to bottom.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height, bool premultiplied);

    // Writes the picture as an RGBA PNG (rows top to bottom). False with a log line on failure.
    bool saveToPng(const std::string& path) const;
    // The same PNG in memory; empty on failure.
    std::vector<std::uint8_t> encodePng() const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_pixels.empty(); }
    // RGBA bytes, rows top to bottom, width * 4 bytes a row.
    const std::vector<std::uint8_t>& getData() const { return m_pixels; }
    std::vector<std::uint8_t>& mutableData() { return m_pixels; }
    // False for pictures that are opaque by format (JPEG, PNG without alpha or transparency).
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultiplied() const { return m_premultiplied; }
    // Multiplies the colour channels by alpha once (no-op when already done or opaque).
    // Premultiplies RGBA8888 pixels in place (rounded, as premultiplyAlpha does).
    static void premultiplyPixels(std::uint8_t* rgba, std::size_t bytes);
    void premultiplyAlpha();
    const ImageSource& getSource() const { return m_source; }
    // The RGBA value at (x, y), y counted from the top; 0 outside.
    std::uint32_t pixelAt(int x, int y) const;

    static ImageFormat detectFormat(const std::uint8_t* data, std::size_t size);

private:
    bool decodePng(const std::uint8_t* data, std::size_t size);
    // libpng's row reader (16-bit files).
    bool decodePngRows(const std::uint8_t* data, std::size_t size);
    bool decodeJpeg(const std::uint8_t* data, std::size_t size);

    std::vector<std::uint8_t> m_pixels; // RGBA, top row first
    int m_width = 0;                    // pixels
    int m_height = 0;                   // pixels
    bool m_hasAlpha = true;             // the format carries transparency
    bool m_premultiplied = false;       // colour channels already multiplied by alpha
    ImageSource m_source;               // how to decode this picture again
};

} // namespace engine

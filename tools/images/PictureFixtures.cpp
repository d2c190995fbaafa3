// The picture fixture writers: libpng's row writer for 16-bit and 8-bit PNGs, libjpeg's compressor
// for CMYK, YCCK and RGB JPEGs, and byte edits for the damaged and hostile files.
#include "images/PictureFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace picturefixtures {
namespace {

// Must agree with channels(): the callers size their rows by that count while libpng reads each
// row by this colour type, so a mismatch would make it read past a row or shift the pixels. Both
// functions treat a value outside the enumerators as RGBA.
int pngColourType(PngColour colour) {
    switch (colour) {
    case PngColour::Grey: return PNG_COLOR_TYPE_GRAY;
    case PngColour::GreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngColour::Rgb: return PNG_COLOR_TYPE_RGB;
    case PngColour::Rgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    return PNG_COLOR_TYPE_RGB_ALPHA;
}

// libpng's write callback. The io pointer is the Bytes that writePngRows registered, and each
// block goes on its end, so the file builds up in call order.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// An empty function rather than null: given null, libpng falls back to its default flush, which
// would treat the io pointer as a FILE.
void noFlush(png_structp) {}

// Writes one PNG of prepared rows (bytes as the file stores them). Everything libpng may jump over
// lives in the caller's frame.
bool writePngRows(Bytes& out, const Png16& header, int bitDepth, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in a later call jumps back here with a non-zero value, so one branch serves
    // both a failed info struct and a failed write. By then `out` may hold part of a file, which
    // is why callers return a fresh empty Bytes on false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(header.width), static_cast<png_uint_32>(header.height), bitDepth,
                 pngColourType(header.colour), header.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    switch (header.tag) {
    case PngTag::None: break;
    case PngTag::Srgb: png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL); break;
    // gAMA holds the gamma times 100000, so 1/2.2 becomes 45455 and PNG_FP_1 stands for 1.0.
    case PngTag::Gamma22: png_set_gAMA_fixed(png, info, 45455); break;
    case PngTag::Linear: png_set_gAMA_fixed(png, info, PNG_FP_1); break;
    }
    // One value fills the grey field and three fill red, green and blue. The palette arguments
    // stay null and 0 because these colour types have no palette.
    if (!header.transparent.empty()) {
        png_color_16 colour{};
        if (header.transparent.size() == 1) {
            colour.gray = header.transparent[0];
        } else if (header.transparent.size() == 3) {
            colour.red = header.transparent[0];
            colour.green = header.transparent[1];
            colour.blue = header.transparent[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data()); // passes over the rows itself when interlaced
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Where jpeg_mem_dest puts its result. Starting from null and 0 makes libjpeg allocate the buffer
// itself with malloc, so it is released with free.
struct JpegSink {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// `base` has to stay the first member: libjpeg knows only the address of the jpeg_error_mgr, and
// jpegFail casts that address back to the whole struct to reach `jump`.
struct JpegFailure {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process. The handler must not return to
// the library, so it jumps to compressJpeg's setjmp.
void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1); }

// Compresses rows of `components` samples in `space`, stored as `stored`.
bool compressJpeg(Bytes& out, int width, int height, int components, J_COLOR_SPACE space, J_COLOR_SPACE stored,
                  bool adobeMarker, bool progressive, int quality, const std::vector<std::uint8_t>& samples) {
    jpeg_compress_struct cinfo;
    JpegFailure errors;
    JpegSink sink;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFail;
    // Armed before jpeg_create_compress, since that call can already report an error through
    // jpegFail.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(sink.buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &sink.buffer, &sink.size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // Reads in_color_space, so the input fields come first. The calls below then override its
    // defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, stored);
    // Set after jpeg_set_colorspace, which picks its own value for this flag and turns it on for
    // CMYK and YCCK. In the other order a plain CMYK file would still carry the marker.
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The scan script is built from the component count and stored colour space, so both are
    // settled by now.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, though the compressor only reads it. next_scanline
        // advances with each row written: at 16 RGB pixels the stride is 48, and row 3 starts at
        // sample 144.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The size is final once jpeg_finish_compress has flushed the last bytes, so the copy waits
    // until after it.
    out.assign(sink.buffer, sink.buffer + sink.size);
    std::free(sink.buffer);
    return true;
}

// Most significant byte first, as PNG stores its integers: 13 becomes 0, 0, 0, 13.
void putBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

int channels(PngColour colour) {
    switch (colour) {
    case PngColour::Grey: return 1;
    case PngColour::GreyAlpha: return 2;
    case PngColour::Rgb: return 3;
    case PngColour::Rgba: return 4;
    }
    return 4;
}

Bytes writePng16(const Png16& picture) {
    const std::size_t stride = static_cast<std::size_t>(picture.width) * channels(picture.colour);
    // The stride counts samples, not bytes. A 2 x 3 RGB picture needs 6 x 3 = 18 samples, which
    // take 36 stored bytes, with row 1 at byte 12. A wrong count gives an empty result.
    if (picture.width <= 0 || picture.height <= 0 || picture.samples.size() != stride * picture.height) return {};
    // The file holds 16-bit samples most significant byte first.
    std::vector<std::uint8_t> stored(picture.samples.size() * 2);
    for (std::size_t i = 0; i < picture.samples.size(); ++i) {
        stored[2 * i] = static_cast<std::uint8_t>(picture.samples[i] >> 8);
        stored[2 * i + 1] = static_cast<std::uint8_t>(picture.samples[i] & 0xff);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) rows[y] = stored.data() + y * stride * 2;
    Bytes out;
    return writePngRows(out, picture, 16, rows) ? out : Bytes();
}

Bytes writePng8(int width, int height, PngColour colour, bool interlaced, const std::vector<std::uint8_t>& samples) {
    const std::size_t stride = static_cast<std::size_t>(width) * channels(colour);
    if (width <= 0 || height <= 0 || samples.size() != stride * height) return {};
    // libpng takes non-const row pointers, so the rows point into a copy and the caller's samples
    // stay const.
    std::vector<std::uint8_t> stored = samples;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = stored.data() + y * stride;
    // Png16 serves here just to carry the header fields. Its samples stay unused, and the default
    // tag and empty `transparent` mean no colour or tRNS chunk.
    Png16 header;
    header.width = width;
    header.height = height;
    header.colour = colour;
    header.interlaced = interlaced;
    Bytes out;
    return writePngRows(out, header, 8, rows) ? out : Bytes();
}

Bytes writeCmykJpeg(int width, int height, JpegInk ink, const std::vector<std::uint8_t>& cmyk, int quality) {
    if (cmyk.size() != static_cast<std::size_t>(width) * height * 4) return {};
    std::vector<std::uint8_t> stored = cmyk;
    // Adobe's files keep 255 for no ink; a plain CMYK file keeps 0.
    if (ink != JpegInk::Cmyk) {
        // An ink value of 200 is stored as 55, and no ink as 255. Both Adobe kinds are inverted
        // before compression; for YCCK libjpeg then converts the inverted CMYK itself.
        for (std::uint8_t& v : stored) v = static_cast<std::uint8_t>(255 - v);
    }
    Bytes out;
    const bool ok = compressJpeg(out, width, height, 4, JCS_CMYK, ink == JpegInk::AdobeYcck ? JCS_YCCK : JCS_CMYK,
                                 ink != JpegInk::Cmyk, false, quality, stored);
    return ok ? out : Bytes();
}

Bytes writeRgbJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, bool progressive, int quality) {
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3) return {};
    Bytes out;
    // The input is RGB but the file stores YCbCr, libjpeg's usual form for colour pictures.
    return compressJpeg(out, width, height, 3, JCS_RGB, JCS_YCbCr, false, progressive, quality, rgb) ? out : Bytes();
}

Bytes withoutEndMarker(Bytes jpeg) {
    // The size test comes first so that an input shorter than two bytes is not indexed. A file
    // that ends in anything else comes back unchanged.
    if (jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xff && jpeg[jpeg.size() - 1] == 0xd9) jpeg.resize(jpeg.size() - 2);
    return jpeg;
}

Bytes progressiveJpegClaiming(int width, int height) {
    // A real 16 x 16 picture is compressed first and then just its size fields are overwritten, so
    // the scan data still describes 16 x 16 whatever the header claims.
    std::vector<std::uint8_t> rgb(16 * 16 * 3, 90);
    Bytes jpeg = writeRgbJpeg(16, 16, rgb, true);
    // The progressive frame header: FF C2, length, precision, then height and width.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc2) {
            // Each size has two bytes, so 300 is written as 1 and 44, and bits above 65535 are
            // dropped. The loop bound keeps i + 8 inside the file.
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xff);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width & 0xff);
            return jpeg;
        }
    }
    return {};
}

Bytes pngClaimingTextChunk(std::uint32_t claimed) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // IHDR: 1 x 1, 8-bit RGBA.
    const std::uint8_t header[17] = {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    putBig32(out, 13);
    out.insert(out.end(), header, header + 17);
    // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes here.
    putBig32(out, static_cast<std::uint32_t>(crc32(0, header, 17)));
    // A text chunk that claims far more than the file holds.
    putBig32(out, claimed);
    const char text[] = "tEXtComment\0by the artist";
    // Copies the 4-byte type and 16 bytes of data, ending at "by the a", with no CRC after them.
    // The total is 8 + 4 + 17 + 4 + 4 + 20 = 57 bytes.
    out.insert(out.end(), text, text + 4 + 16);
    return out;
}

// Replaces an existing file. If the path cannot be opened, the stream is already failed, the write
// does nothing and the result is false.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace picturefixtures

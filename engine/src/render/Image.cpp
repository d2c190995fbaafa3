// PNG (libpng: the simplified API for 8-bit files, the row API for 16-bit ones) and JPEG (libjpeg)
// decoding into RGBA, and PNG writing.
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "FileBytes.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

bool sizeAcceptable(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           width * height <= Image::kMaxPixels;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// decoder instead of letting libjpeg call exit().
struct JpegErrorManager {
    jpeg_error_mgr base;        // libjpeg's own part; must come first
    std::jmp_buf jump;          // where error_exit returns to
    bool truncated = false;     // the data ended (libjpeg then feeds an end marker of its own)
    bool dataMissing = false;   // a scan needed bits past the end of its data (libjpeg pads them)
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0) {
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
        if (cinfo->err->msg_code == JWRN_HIT_MARKER) errors->dataMissing = true;
        cinfo->err->num_warnings++;
    }
}

// The decoder's work area: everything that must survive a longjmp lives here, outside the frame
// that called setjmp, so no destructor is skipped.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    std::vector<std::uint8_t>* pixels = nullptr;
    std::vector<std::uint8_t> row;
    int width = 0;
    int height = 0;
    char failure[JMSG_LENGTH_MAX + 64] = {0};
};

// What libjpeg may allocate for one picture (the whole-image coefficient buffers of a progressive
// file of the largest accepted size fit well within it); past it the decode fails instead.
constexpr long kJpegMemoryBudget = 256L << 20;

// True when every coefficient of every component reached its last bit: a progressive file whose
// later scans are missing decodes, but only as a blurred picture.
bool progressiveComplete(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
    for (int c = 0; c < cinfo.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (cinfo.coef_bits[c][k] != 0) return false;
        }
    }
    return true;
}

// Ink to light: (255 - ink) of the colour times (255 - ink) of black, rounded. Adobe's files (and
// every YCCK file) store the ink inverted, 255 for none.
inline std::uint8_t inkChannel(unsigned colour, unsigned black, bool inverted) {
    if (!inverted) {
        colour = 255 - colour;
        black = 255 - black;
    }
    return static_cast<std::uint8_t>((colour * black + 127) / 255);
}

// Returns true on success; on failure `job.failure` says why. No C++ object is created inside.
bool runJpeg(JpegJob& job, const std::uint8_t* data, std::size_t size) {
    job.cinfo.err = jpeg_std_error(&job.errors.base);
    job.errors.base.error_exit = jpegErrorExit;
    job.errors.base.emit_message = jpegEmitMessage;
    if (setjmp(job.errors.jump)) {
        std::snprintf(job.failure, sizeof job.failure, "%s", job.errors.message);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&job.cinfo, TRUE);
    // The claimed size is checked before anything is decoded or allocated for it.
    if (!sizeAcceptable(job.cinfo.image_width, job.cinfo.image_height)) {
        std::snprintf(job.failure, sizeof job.failure, "the header claims %ux%u pixels", job.cinfo.image_width,
                      job.cinfo.image_height);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.cinfo.mem->max_memory_to_use = kJpegMemoryBudget;
    const bool ink = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    const bool inverted = ink && (job.cinfo.saw_Adobe_marker || job.cinfo.jpeg_color_space == JCS_YCCK);
    job.cinfo.out_color_space = ink ? JCS_CMYK : JCS_RGB;
    const int components = ink ? 4 : 3;
    jpeg_start_decompress(&job.cinfo);
    if (!sizeAcceptable(job.cinfo.output_width, job.cinfo.output_height) ||
        job.cinfo.output_components != components) {
        std::snprintf(job.failure, sizeof job.failure, "unsupported size %ux%u", job.cinfo.output_width,
                      job.cinfo.output_height);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.width = static_cast<int>(job.cinfo.output_width);
    job.height = static_cast<int>(job.cinfo.output_height);
    job.pixels->assign(static_cast<std::size_t>(job.width) * job.height * 4, 255);
    job.row.resize(static_cast<std::size_t>(job.width) * components);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        std::size_t y = job.cinfo.output_scanline;
        JSAMPROW rowPointer = job.row.data();
        if (jpeg_read_scanlines(&job.cinfo, &rowPointer, 1) != 1) break;
        std::uint8_t* out = job.pixels->data() + y * static_cast<std::size_t>(job.width) * 4;
        const std::uint8_t* in = job.row.data();
        if (ink) {
            for (int x = 0; x < job.width; ++x, in += 4) {
                out[x * 4 + 0] = inkChannel(in[0], in[3], inverted);
                out[x * 4 + 1] = inkChannel(in[1], in[3], inverted);
                out[x * 4 + 2] = inkChannel(in[2], in[3], inverted);
            }
        } else {
            for (int x = 0; x < job.width; ++x) {
                out[x * 4 + 0] = in[x * 3 + 0];
                out[x * 4 + 1] = in[x * 3 + 1];
                out[x * 4 + 2] = in[x * 3 + 2];
            }
        }
        if (job.errors.truncated && job.errors.dataMissing) break;
    }
    // Data that ends early is accepted only when nothing of the picture was missing: every scan line
    // read without padding, every progressive coefficient complete (a file that lacks only its end
    // marker). A sequential file of several scans cannot tell, and is refused.
    if (job.errors.truncated &&
        (job.errors.dataMissing || job.cinfo.output_scanline < job.cinfo.output_height || !progressiveComplete(job.cinfo) ||
         (!job.cinfo.progressive_mode && jpeg_has_multiple_scans(&job.cinfo)))) {
        std::snprintf(job.failure, sizeof job.failure, "the data ends before the picture does");
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

// The PNG row reader's work area, like JpegJob: all that must outlive a longjmp.
struct PngJob {
    const std::uint8_t* data = nullptr;      // the whole file
    std::size_t size = 0;
    std::size_t position = 0;                // next byte libpng reads
    std::vector<std::uint8_t>* pixels = nullptr;
    std::vector<png_bytep> rows;
    std::size_t allocated = 0;               // bytes libpng holds through our allocator
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasAlpha = false;
    char failure[256] = {0};
};

// What libpng may hold at once for its own work (row buffers, inflate state, one ancillary chunk):
// the picture itself is our buffer, outside this budget.
constexpr std::size_t kPngWorkBudget = 24u << 20;
// The largest ancillary chunk libpng reads (text, profiles); larger ones are skipped.
constexpr std::size_t kPngChunkLimit = 8u << 20;

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->position) png_error(png, "the data ends before the picture does");
    std::memcpy(out, job->data + job->position, length);
    job->position += length;
}

void pngFail(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->failure, sizeof job->failure, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// libpng's allocations, counted against kPngWorkBudget; each block carries its size in front.
constexpr std::size_t kPngBlockHeader = 16;

png_voidp pngAllocate(png_structp png, png_alloc_size_t size) {
    auto* job = static_cast<PngJob*>(png_get_mem_ptr(png));
    if (size > kPngWorkBudget || job->allocated + size > kPngWorkBudget) return nullptr;
    auto* block = static_cast<std::uint8_t*>(std::malloc(size + kPngBlockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    job->allocated += size;
    return block + kPngBlockHeader;
}

void pngRelease(png_structp png, png_voidp pointer) {
    if (!pointer) return;
    auto* job = static_cast<PngJob*>(png_get_mem_ptr(png));
    std::uint8_t* block = static_cast<std::uint8_t*>(pointer) - kPngBlockHeader;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    job->allocated -= size;
    std::free(block);
}

// Decodes a PNG through libpng's row reader into 8-bit RGBA: the samples reduced by libpng's own
// 16-to-8 scaling, untagged samples taken as sRGB (a gAMA chunk is honoured), straight alpha.
bool runPngRows(PngJob& job) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, pngFail, pngWarn, &job, pngAllocate,
                                               pngRelease);
    if (!png) {
        std::snprintf(job.failure, sizeof job.failure, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job.failure, sizeof job.failure, "libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, pngRead);
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, kPngChunkLimit);
    png_read_info(png, info);
    job.width = png_get_image_width(png, info);
    job.height = png_get_image_height(png, info);
    if (!sizeAcceptable(job.width, job.height)) {
        std::snprintf(job.failure, sizeof job.failure, "size %ux%u refused", job.width, job.height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    job.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Output for an sRGB screen; a file without gAMA or sRGB is taken as sRGB already.
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_expand(png); // palette and low depths to 8 bits, a tRNS colour to alpha
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!job.hasAlpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(job.width) * 4) {
        std::snprintf(job.failure, sizeof job.failure, "unexpected row layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    job.pixels->assign(static_cast<std::size_t>(job.width) * job.height * 4, 0);
    job.rows.resize(job.height);
    for (std::uint32_t y = 0; y < job.height; ++y) job.rows[y] = job.pixels->data() + static_cast<std::size_t>(y) * job.width * 4;
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Walks the chunk list up to IEND: a chunk that claims more bytes than the file has left is refused
// here, before libpng sets aside a buffer of the claimed size for it. Empty when every chunk fits.
std::string pngChunkProblem(const std::uint8_t* data, std::size_t size) {
    std::size_t position = 8;
    while (position + 8 <= size) {
        const std::uint32_t length = bigEndian32(data + position);
        char type[5];
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>(data[position + 4 + i]);
            type[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
        }
        type[4] = '\0';
        const std::size_t left = size - position - 8;
        if (length > 0x7fffffffu || static_cast<std::size_t>(length) + 4 > left) {
            char text[160];
            std::snprintf(text, sizeof text, "chunk %s claims %u bytes where the file has %zu left", type, length, left);
            return text;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        position += 12 + static_cast<std::size_t>(length);
    }
    return std::string();
}

} // namespace

ImageFormat Image::detectFormat(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data && size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFormat::Png;
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool Image::initWithImageFile(const std::string& path) {
    std::string fullPath = resolveFilePath(path);
    if (fullPath.empty()) {
        log("Image: cannot find \"%s\"", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes = readFileBytes(fullPath);
    if (bytes.empty()) {
        log("Image: \"%s\" is empty or unreadable", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: \"%s\" gives no picture", fullPath.c_str());
        return false;
    }
    // A file decodes again from its path; the bytes need not be kept.
    m_source = ImageSource{fullPath, nullptr, m_source.format};
    return true;
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size, ImageFormat format) {
    m_pixels.clear();
    m_width = m_height = 0;
    if (!data || size == 0) {
        log("Image: no bytes to decode");
        return false;
    }
    ImageFormat sniffed = detectFormat(data, size);
    if (format == ImageFormat::Unknown) format = sniffed;
    bool ok = false;
    switch (format) {
    case ImageFormat::Png: ok = decodePng(data, size); break;
    case ImageFormat::Jpeg: ok = decodeJpeg(data, size); break;
    case ImageFormat::Unknown: log("Image: the bytes are neither PNG nor JPEG"); break;
    }
    if (!ok) {
        m_pixels.clear();
        m_width = m_height = 0;
        return false;
    }
    m_source = ImageSource{std::string(), std::make_shared<const std::vector<std::uint8_t>>(data, data + size), format};
    return true;
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || !sizeAcceptable(static_cast<std::uint64_t>(width < 0 ? 0 : width),
                                 static_cast<std::uint64_t>(height < 0 ? 0 : height))) {
        log("Image: raw picture %dx%d refused", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    m_hasAlpha = true;
    m_premultiplied = premultiplied;
    m_source = ImageSource();
    return true;
}

bool Image::decodePng(const std::uint8_t* data, std::size_t size) {
    const std::string problem = size >= 8 ? pngChunkProblem(data, size) : std::string();
    if (!problem.empty()) {
        log("Image: PNG refused: %s", problem.c_str());
        return false;
    }
    // The IHDR chunk comes first: its bit depth is byte 24 of the file. 16-bit files go through the
    // row reader: the simplified reader of this libpng takes untagged 16-bit samples as linear and
    // scrambles interlaced ones when it reduces them to 8 bits.
    if (size >= 33 && std::memcmp(data + 12, "IHDR", 4) == 0 && data[24] == 16) return decodePngRows(data, size);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        log("Image: PNG header refused: %s", image.message);
        png_image_free(&image);
        return false;
    }
    if (!sizeAcceptable(image.width, image.height)) {
        log("Image: PNG size %ux%u refused", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    m_hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // libpng's simplified reader reports every error (CRC, truncation, bad chunks) by return value.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log("Image: PNG data damaged: %s", image.message);
        png_image_free(&image);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_pixels = std::move(pixels);
    m_premultiplied = false;
    return true;
}

bool Image::decodePngRows(const std::uint8_t* data, std::size_t size) {
    auto job = std::make_unique<PngJob>();
    job->data = data;
    job->size = size;
    job->pixels = &m_pixels;
    if (!runPngRows(*job)) {
        log("Image: PNG data damaged: %s", job->failure);
        return false;
    }
    m_width = static_cast<int>(job->width);
    m_height = static_cast<int>(job->height);
    m_hasAlpha = job->hasAlpha;
    m_premultiplied = false;
    return true;
}

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size) {
    auto job = std::make_unique<JpegJob>();
    job->pixels = &m_pixels;
    if (!runJpeg(*job, data, size)) {
        log("Image: JPEG refused: %s", job->failure);
        return false;
    }
    m_width = job->width;
    m_height = job->height;
    m_hasAlpha = false;
    m_premultiplied = true; // opaque: premultiplying changes nothing
    return true;
}

void Image::premultiplyAlpha() {
    if (m_premultiplied) return;
    m_premultiplied = true;
    if (!m_hasAlpha) return;
    premultiplyPixels(m_pixels.data(), m_pixels.size());
}

void Image::premultiplyPixels(std::uint8_t* p, std::size_t bytes) {
    for (std::size_t i = 0, n = bytes - bytes % 4; i < n; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        // Rounded division by 255: (v * a + 127) / 255 without the divide.
        for (int c = 0; c < 3; ++c) {
            unsigned v = p[i + c] * a + 128;
            p[i + c] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
        }
    }
}

std::uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint8_t* p = m_pixels.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

namespace {
// libpng's description of an RGBA picture for its simplified writer.
png_image pngHeader(int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}
} // namespace

bool Image::saveToPng(const std::string& path) const {
    if (m_pixels.empty()) {
        log("Image: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    png_image image = pngHeader(m_width, m_height);
    if (!png_image_write_to_file(&image, path.c_str(), 0, m_pixels.data(), 0, nullptr)) {
        log("Image: cannot write \"%s\": %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Image::encodePng() const {
    std::vector<std::uint8_t> out;
    if (m_pixels.empty()) return out;
    png_image image = pngHeader(m_width, m_height);
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr)) {
        log("Image: PNG encoding failed: %s", image.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr)) {
        log("Image: PNG encoding failed: %s", image.message);
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

} // namespace engine

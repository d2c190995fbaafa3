// PNG (libpng's simplified API) and JPEG (libjpeg) decoding into RGBA, and PNG writing.
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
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
    bool truncated = false;     // the data ended early (libjpeg would pad it with grey)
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
    job.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job.cinfo);
    if (!sizeAcceptable(job.cinfo.output_width, job.cinfo.output_height) || job.cinfo.output_components != 3) {
        std::snprintf(job.failure, sizeof job.failure, "unsupported size %ux%u", job.cinfo.output_width,
                      job.cinfo.output_height);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.width = static_cast<int>(job.cinfo.output_width);
    job.height = static_cast<int>(job.cinfo.output_height);
    job.pixels->assign(static_cast<std::size_t>(job.width) * job.height * 4, 255);
    job.row.resize(static_cast<std::size_t>(job.width) * 3);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        std::size_t y = job.cinfo.output_scanline;
        JSAMPROW rowPointer = job.row.data();
        if (jpeg_read_scanlines(&job.cinfo, &rowPointer, 1) != 1) break;
        std::uint8_t* out = job.pixels->data() + y * static_cast<std::size_t>(job.width) * 4;
        for (int x = 0; x < job.width; ++x) {
            out[x * 4 + 0] = job.row[x * 3 + 0];
            out[x * 4 + 1] = job.row[x * 3 + 1];
            out[x * 4 + 2] = job.row[x * 3 + 2];
        }
        if (job.errors.truncated) break;
    }
    if (job.errors.truncated) {
        std::snprintf(job.failure, sizeof job.failure, "the data ends before the picture does");
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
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

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size) {
    auto job = std::make_unique<JpegJob>();
    job->pixels = &m_pixels;
    if (!runJpeg(*job, data, size)) {
        log("Image: JPEG data damaged: %s", job->failure);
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
    std::uint8_t* p = m_pixels.data();
    for (std::size_t i = 0, n = m_pixels.size(); i < n; i += 4) {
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

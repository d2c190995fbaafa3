// Texture upload, pixel-format conversion and the rebuild of textures after a context change.
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "GLStateCache.h"
#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"

namespace engine {

namespace {

// Turns pictures into GL textures and rebuilds them when the GL context changes. The init methods
// record size, format and where the pixels can come from again; the GL work is done at once if a
// context is current, otherwise when getName first needs it. A texture either owns a GL name or is
// a member of a page, a large shared texture that it writes its padded pixels into. The context
// id, and for members the page's upload count, tell whether what was uploaded still holds. Pixels
// stay in memory only when nothing else can supply them.
PixelFormat s_defaultAlphaFormat = PixelFormat::RGBA8888;

// The live textures, for memory reports. Guarded all the same: a test may make textures on
// another thread than the one that reports.
struct LiveTextures {
    std::mutex mutex;
    std::unordered_set<const Texture2D*> set;
};
LiveTextures& liveTextures() {
    static LiveTextures* live = new LiveTextures(); // lives for the process: textures outlive statics
    return *live;
}

std::size_t bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB565: return 2;
    }
    return 4;
}

// Rounds an 8-bit channel to `bits` bits.
inline unsigned quantize(unsigned v, unsigned bits) {
    // Adding 127, about half of 255, makes the division round to nearest. With 5 bits, 200 becomes
    // (200 * 31 + 127) / 255 = 24, and 255 becomes 31, so full intensity stays full.
    unsigned max = (1u << bits) - 1;
    return (v * max + 127) / 255;
}

// Converts premultiplied RGBA8888 pixels to the storage layout of `format`.
std::vector<std::uint8_t> convert(const std::vector<std::uint8_t>& rgba, PixelFormat format) {
    std::size_t count = rgba.size() / 4;
    if (format == PixelFormat::RGBA8888) return rgba;
    std::vector<std::uint8_t> out(count * bytesPerPixel(format));
    const std::uint8_t* in = rgba.data();
    if (format == PixelFormat::RGB888) {
        for (std::size_t i = 0; i < count; ++i) {
            out[i * 3 + 0] = in[i * 4 + 0];
            out[i * 3 + 1] = in[i * 4 + 1];
            out[i * 3 + 2] = in[i * 4 + 2];
        }
        return out;
    }
    // The 16-bit formats are written as whole native shorts, because GL reads the packed types
    // GL_UNSIGNED_SHORT_4_4_4_4 and 5_6_5 in the machine's own byte order.
    auto* out16 = reinterpret_cast<std::uint16_t*>(out.data());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = in + i * 4;
        std::uint16_t v;
        if (format == PixelFormat::RGBA4444) {
            // Red takes the top four bits and alpha the lowest: (255, 128, 0, 255) gives 15, 8, 0,
            // 15, which packs to 0xF80F.
            v = static_cast<std::uint16_t>((quantize(p[0], 4) << 12) | (quantize(p[1], 4) << 8) |
                                           (quantize(p[2], 4) << 4) | quantize(p[3], 4));
        } else {
            // Green gets the sixth bit, and alpha is dropped. Pure red packs to 0xF800.
            v = static_cast<std::uint16_t>((quantize(p[0], 5) << 11) | (quantize(p[1], 6) << 5) | quantize(p[2], 5));
        }
        out16[i] = v;
    }
    return out;
}

} // namespace

// Affects only textures made later without an explicit format; each existing one keeps its own
// m_format through rebuilds.
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { s_defaultAlphaFormat = format; }

PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return s_defaultAlphaFormat; }

Texture2D::Texture2D() {
    LiveTextures& live = liveTextures();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.set.insert(this);
}

Texture2D::~Texture2D() {
    releaseGL();
    // Done before the lock is taken: if this was the last reference, the page's destructor runs
    // here and locks the same mutex, which is not recursive.
    if (m_page) m_page->release();
    LiveTextures& live = liveTextures();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.set.erase(this);
}

void Texture2D::forEachLive(const std::function<void(const Texture2D&)>& visit) {
    // The set is copied so that visit runs without the lock; a visitor may then call getLiveCount
    // without blocking itself.
    std::vector<const Texture2D*> textures;
    {
        LiveTextures& live = liveTextures();
        std::lock_guard<std::mutex> lock(live.mutex);
        textures.assign(live.set.begin(), live.set.end());
    }
    for (const Texture2D* texture : textures) visit(*texture);
}

std::size_t Texture2D::getLiveCount() {
    LiveTextures& live = liveTextures();
    std::lock_guard<std::mutex> lock(live.mutex);
    return live.set.size();
}

// A picture with alpha takes the default format as it stands, even one that has no alpha channel.
PixelFormat Texture2D::formatFor(const Image& image) {
    PixelFormat format = s_defaultAlphaFormat;
    // An opaque picture gains nothing from an alpha channel unless 16 bits were asked for.
    if (!image.hasAlpha() && format == PixelFormat::RGBA8888) format = PixelFormat::RGB888;
    if (!image.hasAlpha() && format == PixelFormat::RGBA4444) format = PixelFormat::RGB565;
    return format;
}

bool Texture2D::initWithImage(const Image* image) {
    // formatFor needs a real picture, so null and empty ones take the default format just to reach
    // the log and the false return in initFromImage.
    if (!image || image->isEmpty()) return initWithImage(image, s_defaultAlphaFormat);
    return initWithImage(image, formatFor(*image));
}

bool Texture2D::initWithImageTaken(Image& image) {
    if (image.isEmpty()) return initWithImage(&image, s_defaultAlphaFormat);
    // The picture's pixel buffer is moved out rather than copied, so the caller's image has no
    // pixels left afterwards.
    return initFromImage(&image, formatFor(image), &image.mutableData());
}

bool Texture2D::initWithImage(const Image* image, PixelFormat format) { return initFromImage(image, format, nullptr); }

bool Texture2D::initFromImage(const Image* image, PixelFormat format, std::vector<std::uint8_t>* taken) {
    if (!image || image->isEmpty()) {
        log("Texture2D: no picture to make a texture of");
        return false;
    }
    // The old texture or page slot is given up before any field of the new picture is set.
    // Clearing m_failedContext lets the new picture try its upload even where the former one
    // failed.
    releaseGL();
    leavePage();
    m_failedContext = 0;
    m_width = image->getWidth();
    m_height = image->getHeight();
    // Factors from pixels to texture coordinates: in a texture 256 wide, pixel 64 lies at 64 / 256
    // = 0.25. A page member has them replaced by its page's factors in initInPage.
    m_uPerPixel = 1.0f / float(m_width);
    m_vPerPixel = 1.0f / float(m_height);
    m_format = format;
    m_premultiplied = true;
    m_empty = false;
    m_source = image->getSource();
    m_maker = nullptr;
    if (taken) {
        m_rgba = std::move(*taken);
        taken->clear();
    } else {
        m_rgba = image->getData();
    }
    // Works on m_rgba after the copy or move, so a copied source image keeps its straight alpha.
    // Opaque pictures skip it, as multiplying by full alpha changes nothing.
    if (!image->isPremultiplied() && image->hasAlpha()) Image::premultiplyPixels(m_rgba.data(), m_rgba.size());
    // With a path or encoded bytes the picture can be decoded again, so its pixels may be dropped
    // after upload; without either they are the sole copy.
    m_keepPixels = m_source.path.empty() && !m_source.encoded;
    // The result is ignored on purpose of the lazy path: initialising still succeeds, and getName
    // tries the upload again at first use.
    if (GLContext::currentId() != 0) upload();
    return true;
}

bool Texture2D::initWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied, PixelFormat format) {
    Image image;
    if (!image.initWithRawData(rgba, width, height, premultiplied)) return false;
    if (!initWithImage(&image, format)) return false;
    m_keepPixels = true;
    return true;
}

bool Texture2D::initEmpty(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log("Texture2D: empty texture %dx%d refused", width, height);
        return false;
    }
    releaseGL();
    leavePage();
    m_failedContext = 0;
    m_width = width;
    m_height = height;
    m_uPerPixel = 1.0f / float(m_width);
    m_vPerPixel = 1.0f / float(m_height);
    m_format = PixelFormat::RGBA8888;
    m_premultiplied = true;
    // upload fills such a texture with zeros each time, so after a context change it comes back
    // transparent, without whatever had been drawn into it.
    m_empty = true;
    m_pageRows = 0;
    m_storageRows = 0;
    m_source = ImageSource();
    m_maker = nullptr;
    m_rgba.clear();
    m_keepPixels = false;
    if (GLContext::currentId() != 0) upload();
    return true;
}

// Lets a texture that has neither file nor encoded bytes rebuild its pixels through a function
// instead of keeping them. Calls on empty textures, pages, page members and decodable pictures are
// ignored.
void Texture2D::setPixelMaker(PixelMaker maker) {
    if (m_empty || m_isPage || m_page || !m_source.path.empty() || m_source.encoded) return;
    m_maker = std::move(maker);
    m_keepPixels = !m_maker;
    // Uploaded already: the copy is not needed any more.
    if (m_maker && isUploaded()) {
        m_rgba.clear();
        m_rgba.shrink_to_fit();
    }
}

bool Texture2D::initPage(int width, int height) {
    m_uploadBlocked = true; // no transparent upload first: the page's own upload gives it storage
    const bool ok = initEmpty(width, height);
    m_uploadBlocked = false;
    if (!ok) return false;
    // Cleared again after initEmpty set it, so that upload allocates storage without building a
    // zero buffer for the whole page.
    m_empty = false;
    m_isPage = true;
    return true;
}

bool Texture2D::initWithImageInPage(const Image* image, Texture2D* page, int x, int y) {
    return initInPage(image, page, x, y, nullptr);
}

bool Texture2D::initWithImageInPageTaken(Image& image, Texture2D* page, int x, int y) {
    return initInPage(&image, page, x, y, &image.mutableData());
}

bool Texture2D::initInPage(const Image* image, Texture2D* page, int x, int y, std::vector<std::uint8_t>* taken) {
    if (!image || image->isEmpty() || !page || !page->m_isPage || page == this) {
        log("Texture2D: no picture or no page to place it in");
        return false;
    }
    const int w = image->getWidth(), h = image->getHeight();
    // The border must fit on all four sides. If kPagePadding were 2, a picture 60 wide at x = 2
    // would need a page at least 64 wide.
    if (x < kPagePadding || y < kPagePadding || x + w + kPagePadding > page->m_width ||
        y + h + kPagePadding > page->m_height) {
        log("Texture2D: a %dx%d picture at (%d, %d) does not fit its page", w, h, x, y);
        return false;
    }
    // Kept out of the GL until placed: the picture never gets a texture of its own.
    m_uploadBlocked = true;
    // A page's storage is RGBA8888, so its members must be too, whatever the default format.
    // initFromImage also leaves any former page, so m_page is set only after it.
    const bool ok = initFromImage(image, PixelFormat::RGBA8888, taken);
    m_uploadBlocked = false;
    if (!ok) return false;
    // The member keeps its page alive; leavePage or the destructor gives this reference back.
    page->retain();
    m_page = page;
    m_pageX = x;
    m_pageY = y;
    // The lowest row any member has needed so far, bottom border included. It only rises here, and
    // it decides how much storage the page gets.
    page->m_pageRows = std::max(page->m_pageRows, y + h + kPagePadding);
    m_uPerPixel = 1.0f / float(page->m_width);
    m_vPerPixel = 1.0f / float(page->m_height);
    if (GLContext::currentId() != 0) upload();
    return true;
}

void Texture2D::leavePage() {
    if (!m_page) return;
    m_page->release();
    m_page = nullptr;
    m_pageX = m_pageY = 0;
    // Zero means not written. The count belonged to the page just left and must not be compared
    // with another page's.
    m_writtenUpload = 0;
}

std::size_t Texture2D::getByteSize() const {
    if (m_isPage) return static_cast<std::size_t>(m_width) * getPageStorageRows() * bytesPerPixel(m_format);
    return static_cast<std::size_t>(m_width) * m_height * bytesPerPixel(m_format);
}

// Doubles from the minimum until the rows fit, capped at the page's full height. If the minimum
// were 256, 300 rows in a page 1000 high would get 512, and 600 rows would reach 1024 and be cut
// to 1000.
int Texture2D::storageRowsFor(int rows) const {
    int storage = std::min(kMinPageRows, m_height);
    while (storage < rows && storage < m_height) storage *= 2;
    return std::min(storage, m_height);
}

bool Texture2D::growPageStorage(int rows) {
    if (rows <= m_storageRows) return true;
    // Asks for the rows of every member placed so far, not just the one being written, so that a
    // batch of placements costs one resize instead of several.
    return resizePageStorage(storageRowsFor(std::max(rows, m_pageRows)));
}

bool Texture2D::resizePageStorage(int newRows) {
    const int oldRows = m_storageRows;
    // Quads queued for the old storage go out before it is replaced.
    GLRenderer::getInstance().flush();
    // The new storage is built under a second name, so if it cannot be allocated the old texture
    // and its members stay usable.
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glcache::bindTexture2D(grown);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, newRows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        log("Texture2D: a page of %dx%d could not take %d rows", m_width, oldRows, newRows);
        glcache::forgetTexture(grown);
        glDeleteTextures(1, &grown);
        return false;
    }
    // What the members wrote moves over on the GL side: the old storage is read through a
    // framebuffer into the new one (an exact copy of RGBA8888 texels), as far as both reach.
    GLint boundFramebuffer = 0;
    // The framebuffer bound now may be a render target in use, and on some platforms the default
    // one is not 0, so it is remembered and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
    bool copied = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (copied) {
        // Copies from the framebuffer, which reads the old texture, into the bound texture, which
        // must still be the new one. Growing from 256 to 512 rows copies 256; the rows below have
        // no defined content until members write them.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_width, std::min(oldRows, newRows));
        copied = glGetError() == GL_NO_ERROR;
    }
    // The old storage leaves the framebuffer before either goes.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glcache::forgetTexture(m_name);
    GLuint old = m_name;
    glDeleteTextures(1, &old);
    // Members need no update: they read the name through m_page each time, and with m_pageUploads
    // unchanged their copied pixels still count as written.
    m_name = grown;
    m_storageRows = newRows;
    if (!copied) {
        // Every member writes itself again from its file or bytes at its next use.
        log("Texture2D: a page's members could not be copied to its new storage; they are written again");
        ++m_pageUploads;
    }
    return true;
}

// A member is valid only if it was written since its page last got fresh storage. If it wrote at
// count 1 and the page was uploaded again after a context change, the count is 2 and the member
// must write again. A texture of its own compares context ids instead.
bool Texture2D::isUploaded() const {
    if (m_page) return m_writtenUpload != 0 && m_writtenUpload == m_page->m_pageUploads && m_page->isUploaded();
    return m_name != 0 && m_contextId != 0 && m_contextId == GLContext::currentId();
}

// The point where late uploads happen: a texture made without a context, or lost with one, is
// uploaded here. Returns 0 if there is no context, no size or the upload fails.
std::uint32_t Texture2D::getName() {
    if (GLContext::currentId() == 0 || m_width == 0) return 0;
    if (!isUploaded() && !upload()) return 0;
    return m_page ? m_page->m_name : m_name;
}

bool Texture2D::bind() {
    std::uint32_t name = getName();
    if (name == 0) return false;
    gl::bindTexture2D(name);
    return true;
}

// Gives premultiplied RGBA8888 of exactly m_width by m_height, from the first source available:
// the kept pixels, the maker, then the file or encoded bytes.
bool Texture2D::preparePixels(std::vector<std::uint8_t>& out) const {
    if (!m_rgba.empty()) {
        out = m_rgba;
        return true;
    }
    if (m_maker) {
        // The size is checked because GL would read past the end of a short buffer. The pixels are
        // used as they come, so a maker has to deliver them premultiplied.
        if (m_maker(out) && out.size() == static_cast<std::size_t>(m_width) * m_height * 4) return true;
        log("Texture2D: cannot make the pixels of a %dx%d texture again", m_width, m_height);
        out.clear();
        return false;
    }
    Image image;
    bool ok = false;
    if (!m_source.path.empty()) ok = image.initWithImageFile(m_source.path);
    else if (m_source.encoded)
        ok = image.initWithImageData(m_source.encoded->data(), m_source.encoded->size(), m_source.format);
    // A picture whose size has changed is refused: the coordinate factors and the place in a page
    // were worked out from the old size.
    if (!ok || image.getWidth() != m_width || image.getHeight() != m_height) {
        log("Texture2D: cannot decode \"%s\" again", m_source.path.empty() ? "(bytes)" : m_source.path.c_str());
        return false;
    }
    image.premultiplyAlpha();
    out = std::move(image.mutableData());
    return true;
}

bool Texture2D::writeToPage() {
    const std::uint32_t context = GLContext::currentId();
    // Must come first: it uploads the page if needed, so there is storage to grow and a current
    // m_pageUploads to compare with.
    if (m_page->getName() == 0) return false;
    if (m_failedContext != 0 && m_failedContext == context) return false;
    if (!m_page->growPageStorage(m_pageY + m_height + kPagePadding)) return false;
    std::vector<std::uint8_t> rgba;
    // Pixels that are dropped once written are taken, not copied (a scene's load would otherwise
    // hold each picture several times over at once).
    if (!m_keepPixels && !m_rgba.empty()) {
        rgba = std::move(m_rgba);
        m_rgba.clear();
    } else if (!preparePixels(rgba)) {
        // Remembers the context in which the source failed, so that it is not decoded again at
        // every draw; a new context gets a new try.
        m_failedContext = context;
        return false;
    }
    m_failedContext = 0;
    // The picture with its edge rows and columns repeated kPagePadding times on every side: what
    // clamping to the edge gives a texture of its own.
    const int pad = kPagePadding;
    const int pw = m_width + 2 * pad, ph = m_height + 2 * pad;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(pw) * ph * 4);
    for (int row = 0; row < ph; ++row) {
        // Clamps border rows to the nearest picture row. With a padding of 2 and a height of 10,
        // rows 0 and 1 repeat picture row 0, and rows 12 and 13 repeat row 9.
        const int sy = std::min(std::max(row - pad, 0), m_height - 1);
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(sy) * m_width * 4;
        std::uint8_t* dst = padded.data() + static_cast<std::size_t>(row) * pw * 4;
        for (int i = 0; i < pad; ++i) {
            std::copy_n(src, 4, dst + i * 4);
            std::copy_n(src + (m_width - 1) * 4, 4, dst + (pad + m_width + i) * 4);
        }
        std::copy_n(src, static_cast<std::size_t>(m_width) * 4, dst + pad * 4);
    }
    // Quads already queued are drawn before the bound texture and the page's texels change under
    // them.
    GLRenderer::getInstance().flush();
    glcache::bindTexture2D(m_page->m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, m_pageX - pad, m_pageY - pad, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log("Texture2D: writing %dx%d into its page failed (GL error 0x%04x)", m_width, m_height, error);
        return false;
    }
    // Read only now, because growing the page above may have raised the count.
    m_writtenUpload = m_page->m_pageUploads;
    if (!m_keepPixels) {
        m_rgba.clear();
        m_rgba.shrink_to_fit();
    }
    return true;
}

bool Texture2D::upload() {
    if (GLContext::currentId() == 0 || m_width == 0) return false;
    if (m_uploadBlocked) return false;
    if (m_page) return writeToPage();
    // A name from another context is meaningless here: forget it without deleting.
    if (m_contextId != GLContext::currentId()) {
        m_name = 0;
        m_contextId = 0;
    }
    // A source that vanished is not decoded again at every draw of the same context.
    if (m_failedContext != 0 && m_failedContext == GLContext::currentId()) return false;
    std::vector<std::uint8_t> rgba;
    if (!m_empty && !m_isPage) {
        // Pixels dropped after the upload are taken, not copied.
        if (!m_keepPixels && !m_rgba.empty()) {
            rgba = std::move(m_rgba);
            m_rgba.clear();
        } else if (!preparePixels(rgba)) {
            m_failedContext = GLContext::currentId();
            return false;
        }
    }
    // The pixels are at hand, so an earlier failure no longer counts.
    m_failedContext = 0;
    // RGBA8888 goes up as it is; other formats through a converted copy.
    std::vector<std::uint8_t> converted;
    if (!m_empty && !m_isPage && m_format != PixelFormat::RGBA8888) {
        converted = convert(rgba, m_format);
        // Frees the 32-bit pixels before the GL call, so that they and the converted copy are not
        // both held during the upload.
        rgba = std::vector<std::uint8_t>();
    }

    GLRenderer::getInstance().flush();
    GLuint name = m_name;
    // An existing name is used again, and glTexImage2D replaces its storage, so anyone holding the
    // name still refers to this texture.
    if (name == 0) glGenTextures(1, &name);
    glcache::bindTexture2D(name);
    // RGB888 rows are packed without gaps: a row of 5 pixels has 15 bytes, while GL's default
    // alignment of 4 would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint filter = m_linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A page gets storage only: its members write their pixels, and nothing samples the rest.
    const void* pixels = (m_empty || m_isPage) ? nullptr
                         : m_format == PixelFormat::RGBA8888 ? static_cast<const void*>(rgba.data())
                                                             : converted.data();
    std::vector<std::uint8_t> zeros;
    if (m_empty) {
        // A null pointer would leave the texels undefined, so transparency has to be sent as real
        // zeros.
        zeros.assign(static_cast<std::size_t>(m_width) * m_height * 4, 0);
        pixels = zeros.data();
    }
    // A page's storage holds the rows its members reach (it grows as more are placed).
    if (m_isPage) m_storageRows = storageRowsFor(m_pageRows);
    switch (m_format) {
    case PixelFormat::RGBA8888:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_isPage ? m_storageRows : m_height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
        break;
    case PixelFormat::RGB888:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        break;
    case PixelFormat::RGBA4444:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, pixels);
        break;
    case PixelFormat::RGB565:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
        break;
    }
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log("Texture2D: upload of %dx%d failed (GL error 0x%04x)", m_width, m_height, error);
        glcache::forgetTexture(name);
        glDeleteTextures(1, &name);
        m_name = 0;
        m_contextId = 0;
        return false;
    }
    m_name = name;
    m_contextId = GLContext::currentId();
    // The page's storage is new and holds nothing yet; raising the count makes each member write
    // itself again at its next use.
    if (m_isPage) ++m_pageUploads;
    // Pixels that can be decoded again are not kept in memory twice.
    if (!m_keepPixels) {
        m_rgba.clear();
        m_rgba.shrink_to_fit();
    }
    return true;
}

// Without a context it returns before giving anything up. On a member only its own pixels are
// written again; on a page the storage is made anew and its members follow.
bool Texture2D::reload() {
    if (GLContext::currentId() == 0) return false;
    releaseGL();
    return upload();
}

void Texture2D::setAntiAliasTexParameters() { setFilter(true); }

void Texture2D::setAliasTexParameters() { setFilter(false); }

void Texture2D::setFilter(bool linear) {
    if (m_page) {
        // The filter belongs to the whole GL texture, so changing it for one member would change
        // the sampling of all its neighbours.
        if (!linear) log("Texture2D: \"%s\" shares a page and keeps smooth sampling", m_source.path.c_str());
        return;
    }
    m_linear = linear;
    if (!isUploaded()) return; // the upload applies it
    gl::bindTexture2D(m_name);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::releaseGL() {
    if (m_page) {
        m_writtenUpload = 0; // the page's texture is the page's to delete
        return;
    }
    // Deletes only a name made in the current context. After a context change the same number may
    // belong to another texture, so a stale name is simply forgotten.
    if (isUploaded()) gl::deleteTexture(m_name);
    m_name = 0;
    m_contextId = 0;
}

} // namespace engine

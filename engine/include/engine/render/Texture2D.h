// A 2D texture: pixels premultiplied on load, a pixel format, and an upload that waits for a context.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"

namespace engine {

enum class PixelFormat {
    RGBA8888, // 32 bits, the default
    RGBA4444, // 16 bits: half the memory, 4 bits a channel
    RGB565,   // 16 bits, opaque
    RGB888,   // 24 bits, opaque
};

// The texture keeps what it needs to upload itself again (its image's file or encoded bytes, or its
// raw pixels), so it is uploaded at its first use when it was made without a context, and rebuilt
// when a new context replaced the one it lived in. Content sizes are in points, one per pixel.
class Texture2D : public Ref {
public:
    // The format of textures made after this call when their picture has alpha (RGBA8888 unless
    // the game asks for RGBA4444). Opaque pictures keep RGB888 unless a 16-bit format is asked for.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D();
    ~Texture2D() override;

    // Every texture alive in the process, in no particular order (for memory reports: who holds
    // what on the GL side). Textures are made and dropped on the game thread.
    static void forEachLive(const std::function<void(const Texture2D&)>& visit);
    static std::size_t getLiveCount();

    // Premultiplies a copy of the image's pixels and keeps the image's source for reloading.
    bool initWithImage(const Image* image);
    bool initWithImage(const Image* image, PixelFormat format);
    // The same, taking the image's pixels instead of copying them (the image is left empty): what
    // the texture cache does with a picture it has just decoded.
    bool initWithImageTaken(Image& image);
    // RGBA pixels, rows top to bottom; `premultiplied` tells whether colour is already times alpha.
    // The pixels are kept for reloading (small textures: labels, generated pictures).
    bool initWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied,
                      PixelFormat format = PixelFormat::RGBA8888);
    // A transparent RGBA8888 texture of this size (render targets); reloading gives it back empty.
    bool initEmpty(int width, int height);
    // Something that makes this texture's pixels again (a label rendering its text anew): premultiplied
    // RGBA, rows top to bottom, of the texture's size. A texture of raw pixels given one keeps no copy
    // of them once uploaded, and asks it after a context loss; a maker that fails is logged once and
    // the texture draws nothing in that context.
    using PixelMaker = std::function<bool(std::vector<std::uint8_t>& rgba)>;
    void setPixelMaker(PixelMaker maker);
    // True while a copy of the pixels is kept in memory (until uploaded, or for good when nothing
    // else can give them again).
    bool holdsPixels() const { return !m_rgba.empty(); }

    // Shared pages: one GL texture that many small pictures are packed into (see TextureCache), so
    // sprites of different pictures draw in one batch.
    // A page of this size; it has no pixels of its own: its members write theirs into it.
    bool initPage(int width, int height);
    // A picture kept in `page` (retained) with its top-left pixel at (x, y). The page's GL texture
    // stands for this one (getName); the picture is written into it with its edge pixels repeated
    // twice all round, so smooth sampling up to its border gives what a texture of its own would.
    // After a context loss the page is made again and each member writes itself again from its
    // file or bytes at its next use.
    bool initWithImageInPage(const Image* image, Texture2D* page, int x, int y);
    bool initWithImageInPageTaken(Image& image, Texture2D* page, int x, int y);
    bool isPage() const { return m_isPage; }
    // Made by initEmpty (a render target's colour buffer).
    bool isRenderTarget() const { return m_empty; }
    // Given a maker of its pixels (a label's text).
    bool hasPixelMaker() const { return static_cast<bool>(m_maker); }
    // Holds a GL texture of its own in the current context (a page member has none: its page does).
    bool holdsOwnGLStorage() const { return !m_page && isUploaded(); }
    // The page holding this picture, or null when it has a GL texture of its own.
    Texture2D* getPage() const { return m_page; }
    // A member's top-left pixel in its page.
    int getPageX() const { return m_pageX; }
    int getPageY() const { return m_pageY; }
    // Where a point of this picture (pixels, origin at its top-left) is in the coordinates of the
    // GL texture getName gives: the picture's own 0..1 range, or its rectangle in the page.
    float texCoordU(float x) const { return (float(m_pageX) + x) * m_uPerPixel; }
    float texCoordV(float y) const { return (float(m_pageY) + y) * m_vPerPixel; }
    // Pixels of the edge repeated around a member in its page.
    static constexpr int kPagePadding = 2;
    // A page's GL storage holds only the rows its members reach, in powers of two from
    // kMinPageRows up to the page's height; it grows (keeping what is written) when a member is
    // placed below it. Members' coordinates (texCoordV) are the full page's; the renderer turns them
    // into the storage's by this factor, a power of two, so the texel sampled is exactly the same.
    static constexpr int kMinPageRows = 256;
    float storageScaleV() const {
        const Texture2D* page = m_page ? m_page : this;
        return page->m_isPage && page->m_storageRows > 0 ? float(page->m_height) / float(page->m_storageRows) : 1.0f;
    }
    // A page's rows of GL storage in the current upload (0 before it), and the rows its members reach.
    int getPageStorageRows() const { return isUploaded() ? m_storageRows : 0; }
    int getPageRowsUsed() const { return m_pageRows; }

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    PixelFormat getPixelFormat() const { return m_format; }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    // The blend a sprite uses for this texture unless the game sets another.
    BlendFunc defaultBlendFunc() const {
        return m_premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
    }
    // The file it was loaded from, or "".
    const std::string& getPath() const { return m_source.path; }
    // Bytes the texture takes in GL memory.
    std::size_t getByteSize() const;

    // The GL name in the current context, uploading first when needed; 0 when no context is
    // current or the upload failed.
    std::uint32_t getName();
    // True when the texture has a GL name in the current context.
    bool isUploaded() const;
    // Binds it on unit 0 (see `getName`); false when there is nothing to bind.
    bool bind();
    // Smooth (linear) or pixel-exact (nearest) sampling. A member of a page samples as its page
    // does (smoothly): a picture that needs its own sampling is loaded outside the pages.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // Drops the GL texture and uploads again from the kept source now (a context must be current).
    bool reload();

private:
    // The inits above; `taken` holds the image's own pixels when they are taken rather than copied.
    bool initFromImage(const Image* image, PixelFormat format, std::vector<std::uint8_t>* taken);
    bool initInPage(const Image* image, Texture2D* page, int x, int y, std::vector<std::uint8_t>* taken);
    static PixelFormat formatFor(const Image& image);
    bool upload();
    // A member's upload: its pixels, edges repeated, into its page (made first when needed).
    bool writeToPage();
    // A page's storage rows for `rows` rows of members.
    int storageRowsFor(int rows) const;
    // Makes the page's GL storage at least `rows` rows, copying what its members wrote.
    bool growPageStorage(int rows);
    // Gives the page's GL storage exactly `rows` rows, copying what fits of its members' pixels.
    bool resizePageStorage(int rows);
    void leavePage();
    void setFilter(bool linear);
    bool preparePixels(std::vector<std::uint8_t>& out) const;
    void releaseGL();

    int m_width = 0;                      // pixels
    int m_height = 0;                     // pixels
    PixelFormat m_format = PixelFormat::RGBA8888; // GL storage format
    bool m_premultiplied = true;          // colour channels carry alpha already
    bool m_empty = false;                 // made by initEmpty: uploads transparent
    bool m_linear = true;                 // sampling filter
    ImageSource m_source;                 // file or encoded bytes to decode again
    PixelMaker m_maker;                   // or what makes the pixels again, when set
    std::vector<std::uint8_t> m_rgba;     // premultiplied RGBA kept until uploaded, or for good when
                                          // there is no other source
    bool m_keepPixels = false;            // m_rgba is the only source: never drop it
    std::uint32_t m_name = 0;             // GL texture name in context m_contextId
    std::uint32_t m_contextId = 0;        // context of m_name; 0 = not uploaded
    std::uint32_t m_failedContext = 0;    // context in which decoding the source again failed (logged
                                          // once): the texture draws nothing there, untried again
    bool m_isPage = false;                // made by initPage: members fill it
    std::uint32_t m_pageUploads = 0;      // a page's count of GL textures made for it so far
    int m_pageRows = 0;                   // a page's rows down to its lowest member's padding
    int m_storageRows = 0;                // a page's rows of GL storage in m_name
    Texture2D* m_page = nullptr;          // the page a member lives in (retained), or null
    int m_pageX = 0, m_pageY = 0;         // a member's top-left pixel in its page
    std::uint32_t m_writtenUpload = 0;    // the page upload (m_pageUploads) a member was written into,
                                          // 0 when it is not in the page's current GL texture
    float m_uPerPixel = 0.0f;             // texture coordinate of one pixel across and down
    float m_vPerPixel = 0.0f;
    bool m_uploadBlocked = false;         // set while a member is initialised, before it is placed
};

} // namespace engine

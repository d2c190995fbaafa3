// The batching draw path, render-target switching and framebuffer read-back.
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "GLStateCache.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TrueTypeFont.h"

namespace engine {

namespace {
// Quads per batch: 4 vertices each must stay addressable by 16-bit indices.
constexpr std::size_t kBatchCapacity = 8192;
} // namespace

// Premultiplied textures need the tint scaled by the opacity as well. The integer division rounds
// down: a red of 200 at opacity 128 gives 25600 / 255 = 100. At opacity 255 the tint comes through
// unchanged.
Color4B quadColor(const Color3B& tint, std::uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return Color4B(tint.r, tint.g, tint.b, opacity);
    return Color4B(static_cast<std::uint8_t>(tint.r * opacity / 255), static_cast<std::uint8_t>(tint.g * opacity / 255),
                   static_cast<std::uint8_t>(tint.b * opacity / 255), opacity);
}

// Works on a copy and moves x and y alone; depth, colour and texture coordinates stay as they
// were.
Quad transformQuad(const Quad& quad, const AffineTransform& transform) {
    Quad q = quad;
    for (QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        Point p = transform.apply(Point(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }
    return q;
}

GLRenderer& GLRenderer::getInstance() {
    static GLRenderer* instance = new GLRenderer(); // lives for the process
    return *instance;
}

GLRenderer::GLRenderer() {
    // The batch arrays grow to the largest batch drawn (kBatchCapacity at most), not beyond.
    updateProjection();
}

void GLRenderer::attachToDirector() {
    Director* director = Director::getInstance();
    director->setRenderer(this);
    m_attached = true;
    // A negative value means that no hook is registered yet, so attaching again does not add a
    // second one.
    if (m_purgeHook < 0) {
        // Frames hold their textures, so frames go first.
        m_purgeHook = director->addPurgeHook([] {
            SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
            TextureCache::getInstance().removeUnusedTextures();
        });
    }
    // Without a current context the view size stays as it is; beginFrame picks up the real one
    // once a context exists.
    if (GLContext* context = GLContext::current()) {
        setViewSize(context->width(), context->height());
        log("GLRenderer: drawing with %s", context->describe().c_str());
    }
}

void GLRenderer::setViewSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("GLRenderer: view size %dx%d ignored", width, height);
        return;
    }
    m_viewWidth = width;
    m_viewHeight = height;
}

void GLRenderer::setDesignSize(Size designSize) {
    if (designSize.width <= 0 || designSize.height <= 0) {
        log("GLRenderer: design size %gx%g ignored", double(designSize.width), double(designSize.height));
        return;
    }
    m_designSize = designSize;
    // While a render target is pushed, m_projection belongs to that target. The new size then
    // waits for the next updateProjection, which beginFrame calls.
    if (m_targets.empty()) updateProjection();
}

// Maps design units to GL's -1..1 range with the origin at the bottom left. With a design width of
// 960, x = 0 becomes -1, 480 becomes 0 and 960 becomes 1.
void GLRenderer::updateProjection() {
    m_projection = Mat4::orthographic(0, m_designSize.width, 0, m_designSize.height, -1024, 1024);
}

bool GLRenderer::isDirectorsRenderer() const {
    // Attached once, but the director may since draw with another renderer or none.
    return m_attached && Director::getInstance()->getRenderer() == this;
}

// Starts from a known state: quads still queued, pushed targets and pushed clips are all dropped.
// The bookkeeping is reset even without a context; the GL calls alone are skipped then.
void GLRenderer::beginFrame() {
    if (isDirectorsRenderer()) {
        const Size& design = Director::getInstance()->getDesignResolutionSize();
        // While the director draws with this renderer its design size replaces one given to
        // setDesignSize, unless the director's is not positive.
        if (design.width > 0 && design.height > 0) m_designSize = design;
        // A window may have been resized since the last frame.
        if (GLContext* context = GLContext::current()) {
            if (context->width() > 0 && context->height() > 0) {
                m_viewWidth = context->width();
                m_viewHeight = context->height();
            }
        }
    }
    m_drawCalls = 0;
    m_breaks = BatchBreaks();
    m_quadsThisFrame = 0;
    m_batchCount = 0;
    m_targets.clear();
    m_clips.clear();
    m_modelView = Mat4::identity();
    updateProjection();
    m_viewport[0] = m_viewport[1] = 0;
    m_viewport[2] = m_viewWidth;
    m_viewport[3] = m_viewHeight;
    if (GLContext::currentId() == 0) return;
    // glClear obeys the scissor box, so a clip left over from the last frame would keep part of
    // the screen from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_viewWidth, m_viewHeight);
    glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    // Tells flush() that this batch ends because the frame does, so that it is not counted as a
    // break.
    m_endingFrame = true;
    flush();
    m_endingFrame = false;
    // The figures are saved before the statistics are drawn, so the overlay's own batch appears in
    // neither of them.
    m_lastFrameDrawCalls = m_drawCalls;
    m_lastFrameBreaks = m_breaks;
    if (isDirectorsRenderer() && Director::getInstance()->isDisplayStats()) drawStatistics();
}

void GLRenderer::drawStatistics() {
    if (GLContext::currentId() == 0) return;
    char text[96];
    std::snprintf(text, sizeof text, "%.1f fps  %u draws  %zu quads", double(Director::getInstance()->getFrameRate()),
                  m_lastFrameDrawCalls, m_quadsThisFrame);
    // Rendering text is costly, so the texture is rebuilt when the line differs from the one it
    // shows and is reused otherwise.
    if (!m_statsTexture || m_statsText != text) {
        // The engine's default font: the statistics need no font of the game's.
        TrueTypeFont* font = TrueTypeFont::fontForFile("");
        if (!font) return;
        TextBitmap bitmap = font->render(text, 18, Size(), TextHAlignment::Left, TextVAlignment::Top);
        if (bitmap.empty()) return;
        if (!m_statsTexture) m_statsTexture = new Texture2D();
        m_statsTexture->initWithRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height, true);
        m_statsText = text;
    }
    const float w = float(m_statsTexture->getPixelsWide()), h = float(m_statsTexture->getPixelsHigh());
    const float x = 4, y = 4;
    const Color4B color(255, 255, 255, 255);
    Quad q;
    // The bitmap's first row is its top row, so v = 0 goes to the upper corners and v = 1 to the
    // lower ones.
    q.tl = {x, y + h, 0, color, 0, 0};
    q.bl = {x, y, 0, color, 0, 1};
    q.tr = {x + w, y + h, 0, color, 1, 0};
    q.br = {x + w, y, 0, color, 1, 1};
    // The overlay's flush raises m_drawCalls; putting the counted value back afterwards keeps the
    // figure to the draws of the frame itself.
    unsigned counted = m_drawCalls;
    drawQuad(q, m_statsTexture, ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor),
             BlendFunc::premultiplied());
    flush();
    m_drawCalls = counted;
}

void GLRenderer::drawQuad(const Quad& quad, Texture2D* texture, ShaderProgram* program, BlendFunc blend) {
    drawQuads(&quad, 1, texture, program, blend);
}

void GLRenderer::drawQuads(const Quad* quads, std::size_t count, Texture2D* texture, ShaderProgram* program,
                         BlendFunc blend) {
    // Plain sprites join the shaded ones in the batch program whenever their blend allows.
    if (program && program == ShaderCache::getInstance().spriteProgram() && isBatchBlend(blend)) {
        drawShadedQuads(quads, count, texture, QuadShade(), blend);
        return;
    }
    queueQuads(quads, count, texture, program, blend, nullptr);
}

// These four combinations can all be expressed as premultiplied blending, src + dst * (1 - alpha).
// GL_SRC_ALPHA equals multiplying the colour by its alpha beforehand, and a destination factor of
// GL_ONE equals putting out an alpha of 0.
bool GLRenderer::isBatchBlend(BlendFunc blend) {
    return (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA) && (blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE);
}

// Returns false, with nothing queued, when the blend cannot be folded into the batch program or
// that program is missing. True means the case was accepted, not that pixels will appear:
// queueQuads still drops quads that have no usable texture or no context.
bool GLRenderer::drawShadedQuads(const Quad* quads, std::size_t count, Texture2D* texture, const QuadShade& shade,
                                 BlendFunc blend) {
    if (!isBatchBlend(blend)) return false;
    ShaderProgram* program = ShaderCache::getInstance().spriteBatchProgram();
    if (!program) return false;
    // 1 and 0 are the cosine and sine of a zero angle, that is, no hue turn. The two flags carry
    // the caller's blend factors per vertex, since the GL blend state no longer tells them apart.
    ShadeVertex vertex{1.0f, 0.0f, shade.whiteAlpha, shade.turn,
                       blend.src == GL_SRC_ALPHA ? std::uint8_t(1) : std::uint8_t(0),
                       blend.dst == GL_ONE ? std::uint8_t(1) : std::uint8_t(0), 0};
    if (shade.turn != QuadShade::kNoTurn) {
        // Once per hue value, not per vertex: hue sprites keep one hue for many frames.
        if (shade.hue != m_lastHue) {
            m_lastHue = shade.hue;
            m_lastHueCos = std::cos(shade.hue);
            m_lastHueSin = std::sin(shade.hue);
        }
        vertex.hueCos = m_lastHueCos;
        vertex.hueSin = m_lastHueSin;
    }
    // The blend passed on is the same for each accepted combination, so normal and additive
    // sprites of one texture can share a draw call.
    queueQuads(quads, count, texture, program, BlendFunc::premultiplied(), &vertex);
    return true;
}

// The common entry to the batch. Quads join the pending batch while GL texture, program and blend
// stay equal; a difference draws the pending batch first. With shadePerQuad, shade points to count
// entries, otherwise to a single one used for all the quads.
void GLRenderer::queueQuads(const Quad* quads, std::size_t count, Texture2D* texture, ShaderProgram* program,
                            BlendFunc blend, const ShadeVertex* shade, bool shadePerQuad) {
    if (!quads || count == 0 || !texture || !program || GLContext::currentId() == 0) return;
    // Textures are compared by GL name, not by object, so different Texture2D objects sharing one
    // name still batch together.
    std::uint32_t textureName = texture->getName();
    if (textureName == 0 || !program->prepare()) return;
    if (m_batchCount > 0 &&
        (m_batchTexture != textureName || m_batchProgram != program->getProgram() || m_batchBlend != blend)) {
        // One break is counted per change, under the first difference found: a new texture that
        // also brings a new program counts as a texture break.
        if (m_batchTexture != textureName) ++m_breaks.texture;
        else if (m_batchProgram != program->getProgram()) ++m_breaks.program;
        else ++m_breaks.blend;
        // Tells flush() that the break is already counted, so it does not add to m_breaks.other
        // too.
        m_stateBreak = true;
        flush();
    }
    m_batchTexture = textureName;
    m_batchProgram = program->getProgram();
    m_batchMVPLocation = program->getMVPMatrixLocation();
    m_batchBlend = blend;
    m_batchShaded = shade != nullptr;
    if (m_recorder) {
        // The three lists stay parallel, one entry per quad, with a default shade where none was
        // given. The quads are recorded before appendQuads scales their v, so a replay can apply
        // whatever storage scale the texture has by then.
        m_recorder->quads.insert(m_recorder->quads.end(), quads, quads + count);
        if (shade && shadePerQuad) m_recorder->shades.insert(m_recorder->shades.end(), shade, shade + count);
        else m_recorder->shades.insert(m_recorder->shades.end(), count, shade ? *shade : ShadeVertex{});
        m_recorder->textures.insert(m_recorder->textures.end(), count, texture);
    }
    // Read after getName: placing the picture may have grown its page's storage.
    appendQuads(quads, count, shade, shadePerQuad, texture->storageScaleV());
}

// Replays a recording with the batch program and premultiplied blend. A given texture replaces the
// recorded ones for all the quads; with null, each quad uses the texture it was recorded with.
void GLRenderer::drawRecordedQuads(const QuadRecording& recording, Texture2D* texture) {
    ShaderProgram* program = ShaderCache::getInstance().spriteBatchProgram();
    // The shorter list sets the count, so a quad without a recorded shade is left out rather than
    // read past the end.
    const std::size_t count = std::min(recording.quads.size(), recording.shades.size());
    if (!program || count == 0) return;
    if (texture) {
        // One batch of one program and blend; each quad keeps its own shade.
        queueQuads(recording.quads.data(), count, texture, program, BlendFunc::premultiplied(), recording.shades.data(),
                   true);
        return;
    }
    // Runs of quads of one recorded texture, in the recorded order.
    const std::size_t known = std::min(count, recording.textures.size());
    // Drawing order has to be kept, so equal textures are joined when they are neighbours and not
    // otherwise: textures A, A, B, A become three calls of 2, 1 and 1 quads.
    for (std::size_t begin = 0; begin < known;) {
        std::size_t end = begin + 1;
        while (end < known && recording.textures[end] == recording.textures[begin]) ++end;
        queueQuads(&recording.quads[begin], end - begin, recording.textures[begin], program, BlendFunc::premultiplied(),
                   &recording.shades[begin], true);
        begin = end;
    }
}

void GLRenderer::drawSolidQuad(const Quad& quad, BlendFunc blend) {
    if (GLContext::currentId() == 0) return;
    // A white texel multiplied by the vertex colour leaves that colour, which lets solid shapes
    // use the ordinary textured path. The 1x1 texture is made on first use and kept.
    if (!m_whiteTexture) {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        m_whiteTexture = new Texture2D();
        m_whiteTexture->initWithRGBA(white, 1, 1, true);
    }
    Quad q = quad;
    // Sample the texel's centre so filtering never reaches outside it.
    for (QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        v->u = 0.5f;
        v->v = 0.5f;
    }
    drawQuads(&q, 1, m_whiteTexture, ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor),
              blend);
}

// Takes a straight-alpha colour and premultiplies it to match the blend used below. Each corner is
// transformed separately, so a rotated or skewed node gives a rotated or skewed quad.
void GLRenderer::drawSolidRect(const AffineTransform& nodeToWorld, const Rect& rect, Color4B color) {
    if (color.a == 0 || rect.size.width == 0 || rect.size.height == 0) return;
    Color4B c = quadColor(Color3B(color.r, color.g, color.b), color.a, true);
    auto corner = [&](float x, float y) {
        Point p = nodeToWorld.apply(Point(x, y));
        return QuadVertex{p.x, p.y, 0, c, 0.5f, 0.5f};
    };
    Quad q;
    q.tl = corner(rect.getMinX(), rect.getMaxY());
    q.bl = corner(rect.getMinX(), rect.getMinY());
    q.tr = corner(rect.getMaxX(), rect.getMaxY());
    q.br = corner(rect.getMaxX(), rect.getMinY());
    drawSolidQuad(q, BlendFunc::premultiplied());
}

// Copies quads into the batch and draws it whenever it is full, so count may exceed
// kBatchCapacity. With 8190 quads queued and 5 more arriving, 2 fill the batch, it is flushed, and
// the other 3 start the next one.
void GLRenderer::appendQuads(const Quad* quads, std::size_t count, const ShadeVertex* shade, bool shadePerQuad,
                             float vScale) {
    while (count > 0) {
        if (m_batchCount == kBatchCapacity) {
            // Keep the state: flush() clears only the count.
            std::uint32_t texture = m_batchTexture, program = m_batchProgram;
            int mvp = m_batchMVPLocation;
            BlendFunc blend = m_batchBlend;
            bool shaded = m_batchShaded;
            flush();
            m_batchTexture = texture;
            m_batchProgram = program;
            m_batchMVPLocation = mvp;
            m_batchBlend = blend;
            m_batchShaded = shaded;
        }
        std::size_t room = kBatchCapacity - m_batchCount;
        std::size_t take = count < room ? count : room;
        const std::size_t end = m_batchCount + take;
        // Grows by doubling, from at least 64 up to the capacity: a size of 64 that needs 65
        // becomes 128. The array does not shrink, so its size says nothing about how many quads
        // are queued; m_batchCount does.
        if (m_batch.size() < end) m_batch.resize(std::min(kBatchCapacity, std::max<std::size_t>({end, m_batch.size() * 2, 64})));
        Quad* at = m_batch.data() + m_batchCount;
        std::copy(quads, quads + take, at);
        // A page member's coordinates are the full page's: scaled by a power of two to its storage.
        if (vScale != 1.0f) {
            // The copy in m_batch is scaled, not the caller's quads, so the caller can draw them
            // again unchanged.
            for (std::size_t i = 0; i < take; ++i) {
                for (QuadVertex* v : {&at[i].tl, &at[i].bl, &at[i].tr, &at[i].br}) v->v *= vScale;
            }
        }
        if (shade) {
            // Shades are kept per vertex, four to a quad. The array may lag behind m_batch after
            // plain batches, which do not touch it; m_batch already holds end quads here, so
            // following its size is enough.
            if (m_shades.size() < end * 4) m_shades.resize(m_batch.size() * 4);
            auto to = m_shades.begin() + static_cast<std::ptrdiff_t>(m_batchCount * 4);
            if (!shadePerQuad) {
                std::fill_n(to, take * 4, *shade);
            } else {
                for (std::size_t i = 0; i < take; ++i, to += 4) std::fill_n(to, 4, shade[i]);
                // Moves on with quads, so that a recording split over several batches keeps each
                // shade with its own quad.
                shade += take;
            }
        }
        m_batchCount += take;
        m_quadsThisFrame += take;
        quads += take;
        count -= take;
    }
}

// Has to run with a context current. The buffers are kept while the context id is the one they
// were made under; a zero name, as contextRecreated leaves it, also forces new ones.
bool GLRenderer::ensureBuffers() {
    std::uint32_t context = GLContext::currentId();
    if (m_buffersContext == context && m_vertexBuffer != 0) return true;
    // Buffers of a lost context are gone with it; make new ones.
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    m_vertexBuffer = buffers[0];
    m_indexBuffer = buffers[1];
    m_buffersContext = context;
    // The indices are the same for every batch, so they are uploaded once for the full capacity,
    // and a smaller batch uses the front part. The highest vertex index is 8191 * 4 + 3 = 32767,
    // well within 16 bits.
    std::vector<GLushort> indices(kBatchCapacity * 6);
    for (std::size_t i = 0; i < kBatchCapacity; ++i) {
        // Quad 1 starts at vertex 4 and so gets the indices 4, 5, 6 and 5, 7, 6.
        auto base = static_cast<GLushort>(i * 4);
        // tl, bl, tr and bl, br, tr: the strip order of Quad as two triangles.
        GLushort* out = &indices[i * 6];
        out[0] = base + 0;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base + 1;
        out[4] = base + 3;
        out[5] = base + 2;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    // The vertex buffer gets its storage at each flush, sized to the batch it carries.
    return true;
}

// Draws the pending quads with the projection as it stands now, not as it was when they were
// queued. Code that changes the projection, framebuffer, viewport or scissor therefore has to
// flush before the change.
void GLRenderer::flush() {
    if (m_batchCount == 0) return;
    // A flush that no change of state asked for ends the batch for another reason; the frame's
    // last batch is not a break.
    if (!m_stateBreak && !m_endingFrame) ++m_breaks.other;
    m_stateBreak = false;
    std::size_t count = m_batchCount;
    // Cleared first: the GL helpers below would otherwise flush again.
    m_batchCount = 0;
    // Without a context the batch is dropped, not kept for later, because the count is already
    // zero.
    if (GLContext::currentId() == 0) return;
    ensureBuffers();
    glcache::useProgram(m_batchProgram);
    // A location below 0 means the program has no such uniform, so there is nothing to set.
    if (m_batchMVPLocation >= 0) glUniformMatrix4fv(m_batchMVPLocation, 1, GL_FALSE, m_projection.m);
    glcache::bindTexture2D(m_batchTexture);
    glcache::blendFunc(m_batchBlend.src, m_batchBlend.dst);
    const bool shaded = m_batchShaded;
    glcache::enableVertexAttribs(shaded ? kVertexAttribFlagPosColorTex | kVertexAttribFlagShade | kVertexAttribFlagShadeFlags
                                        : kVertexAttribFlagPosColorTex);

    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // New storage of exactly the batch's size, filled in the same call: the driver may keep drawing
    // from the old storage, and no byte the batch does not carry is cleared or copied. A shaded
    // batch carries each vertex's shade right after it.
    const void* data = m_batch.data();
    GLsizei stride = sizeof(QuadVertex);
    // Vertices and shades are gathered in separate arrays and interleaved here, because the
    // attribute pointers below read both from one buffer with a single stride.
    if (shaded) {
        stride = sizeof(ShadedVertex);
        if (m_shaded.size() < count * 4) m_shaded.resize(m_batch.size() * 4);
        // Walks the quads as one flat run of vertices, which relies on Quad being exactly tl, bl,
        // tr, br without gaps. The indices made in ensureBuffers rely on the same order.
        const QuadVertex* in = &m_batch[0].tl;
        for (std::size_t i = 0; i < count * 4; ++i) {
            m_shaded[i].vertex = in[i];
            m_shaded[i].shade = m_shades[i];
        }
        data = m_shaded.data();
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4 * static_cast<std::size_t>(stride)), data,
                 GL_STREAM_DRAW);
    // With a buffer bound, the pointer argument is a byte offset into it. The QuadVertex offsets
    // serve both layouts because vertex comes first in ShadedVertex; moving it would break the
    // shaded batches.
    glVertexAttribPointer(ShaderProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(ShaderProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glVertexAttribPointer(ShaderProgram::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    if (shaded) {
        constexpr std::size_t base = offsetof(ShadedVertex, shade);
        // Reads three floats in a row from hueCos on: cosine, sine and whiteAlpha. They have to
        // stay adjacent and in this order in ShadeVertex.
        glVertexAttribPointer(ShaderProgram::kAttribShade, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ShadeVertex, hueCos)));
        // Not normalised, unlike the colour: a flag of 1 arrives as 1.0 and not as 1/255.
        glVertexAttribPointer(ShaderProgram::kAttribShadeFlags, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ShadeVertex, turn)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // The null pointer stands for offset 0 in the bound index buffer. Six indices per quad cover
    // just the quads of this batch.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    // Nodes with their own GL drawing pass client-side arrays: leave no buffer bound for them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ++m_drawCalls;
}

// Redirects drawing to a framebuffer until the matching popRenderTarget. The flush comes first, so
// quads queued for the old target are drawn there and with its projection.
void GLRenderer::pushRenderTarget(std::uint32_t framebuffer, int width, int height) {
    flush();
    // These values stand when there is no context to ask, which keeps pushes and pops balanced in
    // that case as well.
    Target saved{0, {0, 0, m_viewWidth, m_viewHeight}, m_projection};
    if (GLContext::currentId() != 0) {
        // GL is asked for the binding and the viewport, so what comes back on the pop is what was
        // really bound, even if other code had bound it.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        saved.framebuffer = static_cast<std::uint32_t>(bound);
        glGetIntegerv(GL_VIEWPORT, saved.viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    }
    m_targets.push_back(saved);
    m_projection = Mat4::orthographic(0, float(width), 0, float(height), -1024, 1024);
    m_viewport[0] = m_viewport[1] = 0;
    m_viewport[2] = width;
    m_viewport[3] = height;
    // Clips of the screen mean nothing in the target.
    if (GLContext::currentId() != 0 && !m_clips.empty()) glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::popRenderTarget() {
    if (m_targets.empty()) {
        log("GLRenderer: popRenderTarget without a push");
        return;
    }
    // The quads queued for the target have to be drawn before its framebuffer and projection are
    // replaced.
    flush();
    Target saved = m_targets.back();
    m_targets.pop_back();
    m_projection = saved.projection;
    std::copy(saved.viewport, saved.viewport + 4, m_viewport);
    if (GLContext::currentId() != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, saved.framebuffer);
        glViewport(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
        // The push turned the scissor test off; this brings back the innermost clip if one is
        // still on the stack.
        applyClip();
    }
}

// Narrows drawing to a world rectangle until popClipRect. Quads queued before it are flushed
// first, as they belong to the outer clip.
void GLRenderer::pushClipRect(const Rect& worldRect) {
    flush();
    // World corners through the projection to pixels of the current viewport.
    auto toPixels = [this](Point p) {
        Point ndc = m_projection.transformPoint(p);
        // With a design width of 960 and a viewport 1920 wide at 0, x = 480 is 0 in normalised
        // coordinates and lands on pixel (0 + 1) * 0.5 * 1920 = 960.
        return Point(m_viewport[0] + (ndc.x + 1) * 0.5f * m_viewport[2], m_viewport[1] + (ndc.y + 1) * 0.5f * m_viewport[3]);
    };
    Point a = toPixels(worldRect.origin);
    Point b = toPixels(Point(worldRect.getMaxX(), worldRect.getMaxY()));
    // Taking the smaller and larger value keeps the box valid when the projection or a negative
    // size swaps the corners. Edges are rounded to the nearest pixel.
    int x0 = static_cast<int>(std::lround(std::fmin(a.x, b.x))), x1 = static_cast<int>(std::lround(std::fmax(a.x, b.x)));
    int y0 = static_cast<int>(std::lround(std::fmin(a.y, b.y))), y1 = static_cast<int>(std::lround(std::fmax(a.y, b.y)));
    // A nested clip can narrow the outer one but not widen it: an outer span of 100 to 300 and a
    // new one of 250 to 400 leave 250 to 300, a width of 50.
    if (!m_clips.empty()) {
        const Clip& outer = m_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.width);
        y1 = std::min(y1, outer.y + outer.height);
    }
    // Boxes that do not overlap would give a negative size, which glScissor rejects. Zero is
    // stored instead: nothing is drawn, and the entry still pairs with its popClipRect.
    m_clips.push_back(Clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void GLRenderer::popClipRect() {
    if (m_clips.empty()) {
        log("GLRenderer: popClipRect without a push");
        return;
    }
    // The quads queued under this clip have to be drawn while its scissor box is still set.
    flush();
    m_clips.pop_back();
    applyClip();
}

void GLRenderer::applyClip() {
    if (GLContext::currentId() == 0) return;
    if (m_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Clip& clip = m_clips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, clip.y, clip.width, clip.height);
}

// Reads from the framebuffer bound at the moment, which may be a pushed target; x and y count from
// its bottom left. Returns null without a context or for a refused size. The image is
// autoreleased, so a caller that keeps it has to retain it.
Image* GLRenderer::readPixels(int x, int y, int width, int height) {
    if (GLContext::currentId() == 0) {
        log("GLRenderer: no context to read pixels from");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        log("GLRenderer: read-back of %dx%d refused", width, height);
        return nullptr;
    }
    // Quads still waiting in the batch would otherwise be missing from the picture.
    flush();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Rows have to be packed without gaps to fit the buffer. At an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL gives the bottom row first; pictures start at the top.
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    // With a height of 3, output row 0 comes from source row 2, row 1 stays in place and row 2
    // comes from row 0.
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes,
                    flipped.data() + static_cast<std::size_t>(row) * rowBytes);
    auto* image = new Image();
    image->initWithRawData(flipped.data(), width, height, true);
    image->autorelease();
    return image;
}

Image* GLRenderer::captureScreen() {
    GLContext* context = GLContext::current();
    // readPixels checks for the context before the size, so this call logs the missing context and
    // returns null.
    if (!context) return readPixels(0, 0, 0, 0);
    return readPixels(0, 0, context->width(), context->height());
}

// Call once the new context is current. The old GL names mean nothing there, so the buffer names
// are zeroed without being deleted, and the pending batch is dropped because it refers to an old
// texture and program.
void GLRenderer::contextRecreated() {
    m_batchCount = 0;
    m_targets.clear();
    m_vertexBuffer = m_indexBuffer = 0;
    m_buffersContext = 0;
    // The cached state describes the old context and has to go before the reloads below start
    // binding new objects.
    glcache::invalidate();
    ShaderCache::getInstance().reloadDefaultPrograms();
    TextureCache::getInstance().reloadAllTextures();
    log("GLRenderer: context re-created, programs and textures reloaded");
    // The game rebuilds its own programs on this.
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

} // namespace engine

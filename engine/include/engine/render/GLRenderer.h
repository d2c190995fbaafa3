// The draw path: batches of textured quads, the projection, render targets, draw calls, read-back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/GLState.h"
#include "engine/platform/Renderer.h"
#include "engine/render/Mat4.h"

namespace engine {

class Image;
class ShaderProgram;
class Texture2D;

// One vertex of a quad as the built-in programs read it: 24 bytes.
struct QuadVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f; // position ("a_position")
    Color4B color;                      // premultiplied colour ("a_color", normalised bytes)
    float u = 0.0f, v = 0.0f;           // texture coordinate ("a_texCoord"); v = 0 is the top row
};
static_assert(sizeof(QuadVertex) == 24, "the vertex layout is part of the drawing interface");

// Four vertices in triangle-strip order: top-left, bottom-left, top-right, bottom-right.
struct Quad {
    QuadVertex tl, bl, tr, br;
};

// What the sprite batch program does to a quad besides texel x vertex colour.
struct QuadShade {
    enum Turn : std::uint8_t {
        kNoTurn = 0,        // the texel's colour as it is
        kTurnFull = 1,      // hue turned in YIQ space with coefficients to three places
        kTurnTwoPlaces = 2, // the same with coefficients to two places
    };
    float hue = 0.0f;        // the turn in radians
    float whiteAlpha = 0.0f; // above 0: colour x (1 - w) + w, alpha kept (white at w = 1)
    Turn turn = kNoTurn;
};

// The vertex colour of a tinted quad; premultiplied by the opacity when the texture is, so fading a
// premultiplied picture darkens it evenly instead of brightening its edges.
Color4B quadColor(const Color3B& tint, std::uint8_t opacity, bool premultiplied);
// The quad with its positions carried through a transform (node space to world space).
Quad transformQuad(const Quad& quad, const AffineTransform& transform);

// Consecutive quads that share texture, program and blend go to GL as one draw call; a change of
// any of them, a render-target switch, a node's own GL drawing (through engine::gl) or the end of
// the frame sends the pending batch. Without a current context nothing is drawn or counted.
//
// Sprite quads (the sprite program, and hue sprites through drawShadedQuads) all go through one
// program, the sprite batch program, and one blend, (ONE, ONE_MINUS_SRC_ALPHA): a source factor
// of SRC_ALPHA becomes the colour times its alpha in the program, and a destination factor of ONE
// its alpha sent as 0, which adds the colour to what is below exactly. So plain, hue, normal and
// additive quads of one texture (or one texture page) share a draw call. The colour drawn is that
// of the blend asked for; the alpha left in the target differs (a premultiplied blend's), which
// only a render texture drawn again later can show.
class GLRenderer : public Renderer {
public:
    static GLRenderer& getInstance();

    // Makes this the director's renderer: each frame then takes the design size from the director
    // and the view size from the current context, and the director's purge of cached data also
    // drops the textures and sprite frames nothing uses. Call once a context is current.
    void attachToDirector();

    // The drawing surface in pixels; the design size (points) is stretched onto it (exact fit).
    void setViewSize(int width, int height);
    void setDesignSize(Size designSize);
    Size getDesignSize() const { return m_designSize; }
    int getViewWidth() const { return m_viewWidth; }
    int getViewHeight() const { return m_viewHeight; }
    void setClearColor(Color4F color) { m_clearColor = color; }

    // Starts a frame on the default framebuffer: viewport, clear, projection; resets the counters.
    void beginFrame() override;
    // Sends what is pending and closes the frame's statistics. When the director's statistics
    // display is on, the frame rate and the frame's draw calls are drawn at the lower-left corner
    // first (that text is not counted).
    void endFrame() override;
    // A flat rectangle of a node (colour layers); the colour is premultiplied here.
    void drawSolidRect(const AffineTransform& nodeToWorld, const Rect& rect, Color4B color) override;

    // Queues a quad already in world (design) coordinates. A null texture or a program that cannot
    // draw draws nothing.
    void drawQuad(const Quad& quad, Texture2D* texture, ShaderProgram* program, BlendFunc blend);
    void drawQuads(const Quad* quads, std::size_t count, Texture2D* texture, ShaderProgram* program,
                   BlendFunc blend);
    // Quads through the sprite batch program with a hue turn and white-alpha (hue sprites). Only
    // blends the batch can stand for are taken (isBatchBlend); false, with nothing queued, for others.
    bool drawShadedQuads(const Quad* quads, std::size_t count, Texture2D* texture, const QuadShade& shade,
                         BlendFunc blend);
    // A source factor of ONE or SRC_ALPHA with a destination factor of ONE_MINUS_SRC_ALPHA or ONE.
    static bool isBatchBlend(BlendFunc blend);
    // A flat-coloured quad (colour layers): drawn with a 1x1 white texture, so it batches too.
    void drawSolidQuad(const Quad& quad, BlendFunc blend);
    // Sends the pending batch to GL.
    void flush();

    // Draw calls: this frame's so far, and the whole of the last finished frame.
    unsigned getDrawCalls() const { return m_drawCalls; }
    unsigned getLastFrameDrawCalls() const { return m_lastFrameDrawCalls; }
    // Nodes that draw through their own GL calls count them here.
    void addDrawCalls(unsigned count) { m_drawCalls += count; }
    // Quads drawn this frame so far.
    std::size_t getQuadCount() const { return m_quadsThisFrame; }
    // Why batches of the last finished frame ended before the frame did: a quad with another
    // texture, program or blend (counted by the first that differs, in that order), or something
    // else (a node's own GL drawing, a render target, a clip, a full batch).
    struct BatchBreaks {
        unsigned texture = 0, program = 0, blend = 0, other = 0;
    };
    const BatchBreaks& getLastFrameBreaks() const { return m_lastFrameBreaks; }
    // The per-vertex shade of the sprite batch program: 16 bytes after each vertex of a shaded batch.
    struct ShadeVertex {
        float hueCos, hueSin, whiteAlpha;
        std::uint8_t turn, timesAlpha, alphaZero, unused;
    };
    // Queued quads as recorded: world coordinates, and per quad the shade its vertices carry (a
    // quad of another program than the sprite batch program has a zero shade) and the texture it
    // was queued with (not retained: valid while the frame's textures live).
    struct QuadRecording {
        std::vector<Quad> quads;
        std::vector<ShadeVertex> shades;
        std::vector<Texture2D*> textures;
    };
    // Appends every quad queued from now on to `out`; null stops it. Benchmarks replay a frame's
    // quads as one batch (drawRecordedQuads) to see what the batching costs.
    void setQuadRecorder(QuadRecording* out) { m_recorder = out; }
    // Queues recorded quads as one batch of `texture` through the sprite batch program, each with
    // its recorded shade: the same vertices, in the same format, as the frame they came from. With
    // a null texture each quad takes its recorded one, so the batches break where the frame's did.
    void drawRecordedQuads(const QuadRecording& recording, Texture2D* texture);

    // The projection of the current target (design space of the screen, pixels of a render texture).
    const Mat4& getProjection() const { return m_projection; }
    // The model-view of the node being drawn, for programs fed by hand (`setUniformsForBuiltins`).
    const Mat4& getModelView() const { return m_modelView; }
    void setModelView(const Mat4& modelView) { m_modelView = modelView; }

    // Redirects drawing into a framebuffer of `width` x `height` pixels with a projection of the
    // same size in points; remembers the framebuffer, viewport and projection in force, which
    // `popRenderTarget` restores.
    void pushRenderTarget(std::uint32_t framebuffer, int width, int height);
    void popRenderTarget();

    // Clips drawing to a rectangle in world (design) coordinates, inside any clip already in force,
    // until the matching pop (scroll views).
    void pushClipRect(const Rect& worldRect);
    void popClipRect();

    // The pixels of the bound framebuffer inside (x, y, w, h), y counted from the bottom, as an
    // image with its top row first. Null (logged) without a context.
    Image* readPixels(int x, int y, int width, int height);
    // The whole drawing surface, as the player would see it.
    Image* captureScreen();

    // After a new context replaced a lost one: rebuilds the programs and the cached textures,
    // forgets the GL state of the old context, and tells the game ("event_come_to_foreground").
    void contextRecreated();

private:
    GLRenderer();
    void updateProjection();
    // Installed by attachToDirector and still the director's renderer.
    bool isDirectorsRenderer() const;
    bool ensureBuffers();
    void drawStatistics();
    // A vertex of a shaded batch as GL reads it: the quad's vertex, then its shade (40 bytes).
    struct ShadedVertex {
        QuadVertex vertex;
        ShadeVertex shade;
    };
    // With `shadePerQuad`, `shade` holds one shade for each quad instead of one for all.
    void queueQuads(const Quad* quads, std::size_t count, Texture2D* texture, ShaderProgram* program,
                    BlendFunc blend, const ShadeVertex* shade, bool shadePerQuad = false);
    // `vScale` turns the quads' v into their texture's storage (a page's: see Texture2D::storageScaleV).
    void appendQuads(const Quad* quads, std::size_t count, const ShadeVertex* shade, bool shadePerQuad, float vScale);

    struct Target {
        std::uint32_t framebuffer; // framebuffer bound before the push
        int viewport[4];           // viewport in force before the push
        Mat4 projection;           // projection in force before the push
    };
    struct Clip {
        int x, y, width, height;   // scissor box in target pixels
    };
    void applyClip();

    Size m_designSize{1136.0f, 640.0f}; // design resolution in points
    int m_viewWidth = 1136;              // surface pixels
    int m_viewHeight = 640;
    Color4F m_clearColor{0, 0, 0, 1};    // beginFrame's clear colour
    Mat4 m_projection;                   // projection of the current target
    Mat4 m_modelView;                    // model-view of the node being drawn
    std::vector<Target> m_targets;       // saved states of pushed render targets
    int m_viewport[4] = {0, 0, 1136, 640}; // viewport of the current target
    std::vector<Clip> m_clips;           // nested clips, innermost last

    std::vector<Quad> m_batch;           // pending quads
    std::vector<ShadeVertex> m_shades;   // their vertices' shades when the batch is shaded
    std::vector<ShadedVertex> m_shaded;  // a shaded batch's vertices as uploaded
    bool m_batchShaded = false;          // the pending batch is of the sprite batch program
    float m_lastHue = 0.0f;              // the last hue turned, with its cosine and sine
    float m_lastHueCos = 1.0f;
    float m_lastHueSin = 0.0f;
    std::size_t m_batchCount = 0;        // quads in m_batch that are pending
    std::uint32_t m_batchTexture = 0;    // GL state of the pending batch: names, not objects, so a
    std::uint32_t m_batchProgram = 0;    // texture or program going away (which flushes first) never
    int m_batchMVPLocation = -1;         // leaves a dangling pointer here
    BlendFunc m_batchBlend;

    std::uint32_t m_vertexBuffer = 0;    // streamed vertex buffer
    std::uint32_t m_indexBuffer = 0;     // static index buffer for m_batch's capacity
    std::uint32_t m_buffersContext = 0;  // context the two buffers belong to
    Texture2D* m_whiteTexture = nullptr; // 1x1 white texture for flat colours (owned)
    Texture2D* m_statsTexture = nullptr; // rendered statistics text (owned), or null
    std::string m_statsText;             // the text m_statsTexture shows

    bool m_attached = false;             // installed in the director by attachToDirector
    int m_purgeHook = -1;                // id of the director's purge hook, -1 before attaching
    unsigned m_drawCalls = 0;            // this frame's draw calls
    unsigned m_lastFrameDrawCalls = 0;   // the last finished frame's draw calls
    std::size_t m_quadsThisFrame = 0;    // this frame's quads
    QuadRecording* m_recorder = nullptr; // receives every queued quad while set (not owned)
    BatchBreaks m_breaks;                // this frame's batch breaks so far
    BatchBreaks m_lastFrameBreaks;       // the last finished frame's
    bool m_stateBreak = false;           // the flush under way was asked for by a change of state
    bool m_endingFrame = false;          // endFrame's own flush is under way
};

} // namespace engine

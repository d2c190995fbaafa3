// The swipe trail: point list, strip building and its own GL draw with the position + texture program.
#include "battle/BladeTrail.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLState.h"
#include "engine/render/Mat4.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// (x, y) turned about `about` by `radians`, counter-clockwise.
_Point rotateAbout(_Point p, _Point about, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const float dx = p.x - about.x, dy = p.y - about.y;
    return {about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}

// A jitter below one point: rand() x 2^-31.
float jitter() { return static_cast<float>(static_cast<double>(engine::sys::rand()) / 2147483648.0); }

} // namespace

float fangle(_Point v) {
    if (v.x == 0.0f && v.y == 0.0f) return 0.0f;
    if (v.x == 0.0f) return v.y > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
    if (v.x < 0.0f && v.y == 0.0f) return -kPi;
    float m = std::atan(v.y / v.x);
    if (v.x < 0.0f) m += kPi;
    return m;
}

void f1(_Point a, _Point b, float w, _Point* out1, _Point* out2) {
    const _Point v{b.x - a.x, b.y - a.y};
    const float d = std::sqrt(v.x * v.x + v.y * v.y);
    const float m = fangle(v);
    *out1 = rotateAbout({a.x + d, a.y + w}, a, m);
    *out2 = rotateAbout({a.x + d, a.y - w}, a, m);
}

BladeTrail* BladeTrail::bladeWithMaximumPoint(int maxPoints) {
    auto* trail = new BladeTrail();
    if (!trail->initWithMaximumPoint(maxPoints)) {
        delete trail;
        return nullptr;
    }
    trail->autorelease();
    return trail;
}

BladeTrail::BladeTrail() = default;

BladeTrail::~BladeTrail() = default;

bool BladeTrail::initWithMaximumPoint(int maxPoints) {
    if (!Node::init()) return false;
    if (maxPoints < 1) {
        engine::log("BladeTrail: maximum of %d points refused", maxPoints);
        return false;
    }
    m_nMaxPoints = maxPoints;
    m_fWidth = 10.0f;
    const size_t slots = 2 * static_cast<size_t>(maxPoints) + 5;
    m_vecVertices.assign(slots, _Point{0.0f, 0.0f});
    m_vecCoordinates.assign(slots, _Point{0.0f, 0.0f});
    m_vecCoordinates[0] = {0.0f, 0.5f};
    // The first push adds three points; later pushes keep at most the maximum.
    m_vecPoints.reserve(static_cast<size_t>(std::max(maxPoints, 3)) + 1);
    m_bFinished = false;
    m_bDrawn = false;
    // Its own texture, never a page's: the strip samples the whole picture, 0 to 1.
    m_pTexture.reset(engine::TextureCache::getInstance().addImageOutsidePages(kTextureFile));
    return true;
}

int BladeTrail::getVertexCount() const {
    const int n = static_cast<int>(m_vecPoints.size());
    return n >= 3 ? 2 * n - 2 : 0;
}

void BladeTrail::setTexture(engine::Texture2D* texture) {
    // A picture packed in a shared page is swapped for its texture of its own (see init).
    if (texture && texture->getPage() && !texture->getPath().empty()) {
        if (engine::Texture2D* own = engine::TextureCache::getInstance().addImageOutsidePages(texture->getPath()))
            texture = own;
    }
    m_pTexture.reset(texture);
}

void BladeTrail::push(engine::Point point) {
    if (m_bFinished) return;
    const _Point p{point.x, point.y};
    if (!m_vecPoints.empty()) {
        m_bDrawn = false;
        m_vecPoints.insert(m_vecPoints.begin(), p);
        if (static_cast<int>(m_vecPoints.size()) > m_nMaxPoints) m_vecPoints.pop_back();
        populateVertices();
        return;
    }
    // Three points are the least a strip needs; the companions sit a fraction of a point away.
    m_vecPoints.push_back(p);
    for (int i = 0; i < 2; ++i) {
        const float r1 = jitter();
        const float r2 = jitter();
        m_vecPoints.push_back({p.x + r1, p.y + r2});
    }
    // Built now so the first frame draws this triple, not what an earlier swipe left in the strip.
    populateVertices();
}

void BladeTrail::populateVertices() {
    const int n = static_cast<int>(m_vecPoints.size());
    // After cleanup the strip's memory is gone and nothing is built any more.
    if (n < 1 || m_vecVertices.empty() || 2 * n - 2 > static_cast<int>(m_vecVertices.size())) return;
    const std::vector<_Point>& p = m_vecPoints;
    m_vecVertices[0] = p[0];
    for (int i = 0; i + 2 < n; ++i) {
        const float w = m_fWidth - (m_fWidth / static_cast<float>(n)) * static_cast<float>(i);
        f1(p[i], p[i + 1], w, &m_vecVertices[2 * i + 1], &m_vecVertices[2 * i + 2]);
        m_vecCoordinates[2 * i + 1] = {0.5f, 1.0f};
        m_vecCoordinates[2 * i + 2] = {0.5f, 0.0f};
    }
    m_vecCoordinates[1] = {0.25f, 1.0f};
    m_vecCoordinates[2] = {0.25f, 0.0f};
    if (n >= 2) {
        m_vecVertices[2 * n - 3] = p[n - 1];
        m_vecCoordinates[2 * n - 3] = {0.75f, 0.5f};
    }
}

void BladeTrail::pop(int n) {
    for (int i = 0; i < n && !m_vecPoints.empty(); ++i) m_vecPoints.pop_back();
    if (m_vecPoints.size() >= 3) populateVertices();
}

void BladeTrail::clear() { m_vecPoints.clear(); }

void BladeTrail::finish() { m_bFinished = true; }

void BladeTrail::shift() {
    if (m_vecVertices.empty()) return;
    // Pair i occupies slots 2i + 1 and 2i + 2; the arrays hold pairs 0 to maximum + 1.
    for (int i = m_nMaxPoints; i > 0; --i) {
        m_vecVertices[2 * i + 1] = m_vecVertices[2 * i - 1];
        m_vecVertices[2 * i + 2] = m_vecVertices[2 * i];
    }
}

void BladeTrail::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    (void)renderer;
    if (m_bFinished || (m_bAutoDim && m_bDrawn)) {
        if (!m_vecPoints.empty()) m_vecPoints.pop_back();
        if (m_vecPoints.size() >= 3) populateVertices();
    }
    if (m_vecPoints.size() >= 3 && !m_vecVertices.empty()) {
        m_bDrawn = true;
        drawStrip(nodeToWorld);
    } else if (m_bFinished && getParent()) {
        // The parent is walking its children right now: leave at the start of the next frame.
        engine::RefPtr<BladeTrail> self(this);
        engine::Director::getInstance()->runOnGameThread([self] {
            if (self->getParent()) self->removeFromParentAndCleanup(false);
        });
    }
}

void BladeTrail::drawStrip(const engine::AffineTransform& nodeToWorld) {
    if (engine::GLContext::currentId() == 0 || !m_pTexture) return;
    engine::ShaderProgram* program =
        engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTexture);
    if (!program) return;
    // The engine::gl calls send the sprites batched so far first, so the trail lands on top of
    // what came before it.
    const std::uint32_t texture = m_pTexture->getName();
    if (texture == 0 || !program->use()) return;
    program->setUniformsForBuiltins(engine::Mat4::fromAffine(nodeToWorld));
    engine::gl::enableVertexAttribs(engine::kVertexAttribFlagPosition | engine::kVertexAttribFlagTexCoords);
    engine::gl::bindTexture2D(texture);
    engine::gl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::ShaderProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, m_vecVertices.data());
    glVertexAttribPointer(engine::ShaderProgram::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                          m_vecCoordinates.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, getVertexCount());
    engine::GLRenderer::getInstance().addDrawCalls(1);
}

void BladeTrail::cleanup() {
    m_pTexture.reset();
    // Swapping with empty vectors gives the memory back; a second cleanup finds nothing to free.
    std::vector<_Point>().swap(m_vecVertices);
    std::vector<_Point>().swap(m_vecCoordinates);
    Node::cleanup();
}

// A sample stage's battle field drawn headless through the director's frame after a scripted drag
// and a few seconds of battle: the bases, the line and its units stand where the model says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/ConnectTestis.h"
#include "FieldFixture.h"
#include "core/GameInfoMgr.h"
#include "battle/TadpoleNode.h"
#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"

using engine::Point;

namespace {

// The sample pack's colours of the camps' bodies and units, and of the line's pipe.
std::uint32_t campColour(TESTIS_TYPE camp) {
    switch (camp) {
    case TESTIS_TYPE_USER: return bftest::rgba(0x3a, 0x7b, 0xd5, 255);
    case TESTIS_TYPE_NEUTRAL: return bftest::rgba(0x9a, 0x9a, 0x9a, 255);
    case TESTIS_TYPE_COM2: return bftest::rgba(0xd0, 0x40, 0x40, 255);
    case TESTIS_TYPE_COM3: return bftest::rgba(0x40, 0xb0, 0x50, 255);
    default: return bftest::rgba(0xc0, 0x9a, 0x30, 255);
    }
}
const std::uint32_t kPipe = bftest::rgba(0xe6, 0xa0, 0xc8, 255);

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return worst;
}

class FieldScreenshotTest : public bftest::FieldFixture {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override {
        bftest::FieldFixture::SetUp();
        m_context = engine::GLContext::createHeadless(kWidth, kHeight);
        ASSERT_TRUE(m_context && m_context->makeCurrent()) << "no headless EGL context";
        engine::Director::getInstance()->setFrameSize(engine::Size(kWidth, kHeight));
        // Walls and hazard items come with a later part of the battle: this picture shows bases,
        // lines and units.
        IngameLayer::setStageObjects(nullptr);
    }
    void TearDown() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        bftest::FieldFixture::TearDown();
        m_context.reset();
    }
    // Some pixel within `radius` of a design point is within `tolerance` of the colour.
    bool colourNear(const engine::Image* shot, Point at, std::uint32_t colour, int radius, int tolerance = 12) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = kHeight - static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                if (channelDistance(shot->pixelAt(x, y), colour) <= tolerance) return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::GLContext> m_context;
};

TEST_F(FieldScreenshotTest, ASampleStageAfterADragShowsBasesALineAndItsUnits) {
    const int stage = 4;
    buildField(stage, {});
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    Testis* from = nullptr;
    Testis* to = nullptr;
    for (Testis* b : registry->getVecTestis()) {
        if (!from && b->getTestisType() == TESTIS_TYPE_USER) from = b;
        if (!to && IngameLogicMgr::isComputer(b->getTestisType())) to = b;
    }
    ASSERT_TRUE(from && to) << "the stage has a player base and a computer base";

    // The player drags from the base to the enemy.
    m_field->touchBeganEvent(from->getPosition());
    m_field->touchMoveEvent(from->getPosition(), to->getPosition());
    m_field->touchEndEvent(to->getPosition());
    ASSERT_EQ(registry->getVecConnectTestis().size(), 1u);
    ConnectTestis* line = registry->getVecConnectTestis()[0];

    frames(60 * 5 - 1); // five real seconds at speed index 0; only the last one is drawn
    engine::GLRenderer::getInstance().attachToDirector();
    frames(1);
    ASSERT_TRUE(line->isGrown());
    ASSERT_FALSE(line->getForwardUnits().empty()) << "units are on their way";

    engine::Image* shot = engine::GLRenderer::getInstance().captureScreen();
    ASSERT_TRUE(shot);
    bftest::keepShot(shot, "battle-field");
    EXPECT_TRUE(shot->saveToPng(std::string(QM_BATTLEFIELD_OUTPUT_DIR) + "/battle-field.png"));

    for (Testis* b : registry->getVecTestis()) {
        // Above the body's label and count, inside its circle.
        const float size = b->getBox().size.height;
        const Point at = b->getPosition() + Point(0, size * 0.36f);
        EXPECT_TRUE(colourNear(shot, at, campColour(b->getTestisType()), 3))
            << "base of camp " << b->getTestisType() << " at " << b->getPositionX() << "," << b->getPositionY();
    }
    const Point a = from->getPosition(), b = to->getPosition();
    EXPECT_TRUE(colourNear(shot, a + (b - a) * 0.5f, kPipe, 6) || colourNear(shot, a + (b - a) * 0.45f, kPipe, 6))
        << "the pipe between the two bases";
    int seen = 0;
    for (TadpoleNode* unit : line->getForwardUnits()) {
        if (colourNear(shot, unit->getPosition(), campColour(TESTIS_TYPE_USER), 4, 24)) ++seen;
    }
    EXPECT_GE(seen * 2, static_cast<int>(line->getForwardUnits().size())) << "most units show where they are";
    const Point away(568, 620);
    EXPECT_FALSE(colourNear(shot, away, campColour(TESTIS_TYPE_USER), 2)) << "the background stays clear";
}

} // namespace

// A late sample stage's battle scene drawn headless: its walls, a hazard item once it has come
// into view and the computer camps' lines with their units stand where the registry says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SceneFixture.h"
#include "battle/ConnectTestis.h"
#include "battle/Estrogen.h"
#include "battle/IngameLogicMgr.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"

namespace {

using engine::Point;

int channel(std::uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xff); }

// The sample pack's colours: wall, hazard item, the line's pipe and the computer camps' bodies.
constexpr std::uint32_t rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
           (static_cast<std::uint32_t>(b) << 8) | 0xffu;
}
const std::uint32_t kWall = rgb(0x8a, 0x7a, 0x66);
const std::uint32_t kHazard = rgb(0xd0, 0x40, 0xd0);
const std::uint32_t kPipe = rgb(0xe6, 0xa0, 0xc8);
std::uint32_t campColour(int camp) {
    switch (camp) {
    case TESTIS_TYPE_COM2: return rgb(0xd0, 0x40, 0x40);
    case TESTIS_TYPE_COM3: return rgb(0x40, 0xb0, 0x50);
    default: return rgb(0xc0, 0x9a, 0x30);
    }
}

// The first sample stage with bases of all three computer camps, a wall and a hazard item.
int stageWithEverything() {
    DefaultData* data = DefaultData::getInstance();
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        data->readStageData(stage);
        bool camps = true;
        for (int camp = TESTIS_TYPE_COM2; camp <= TESTIS_TYPE_COM4; ++camp) camps &= !data->getStageTestisList(camp)->empty();
        if (camps && !data->vecWallInfo.empty() && !data->vecEstrogenInfo.empty()) return stage;
    }
    return -1;
}

class StageObjectsScreenshotTest : public bstest::SceneFixture {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override {
        bstest::SceneFixture::SetUp();
        m_context = engine::GLContext::createHeadless(kWidth, kHeight);
        ASSERT_TRUE(m_context && m_context->makeCurrent()) << "no headless EGL context";
        engine::Director::getInstance()->setFrameSize(engine::Size(kWidth, kHeight));
    }
    void TearDown() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        bstest::SceneFixture::TearDown();
        m_context.reset();
    }
    // Whether some pixel within `radius` of a design point is within `tolerance` of the colour.
    static bool colourNear(const engine::Image* shot, Point at, std::uint32_t colour, int radius, int tolerance = 14) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = kHeight - static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const std::uint32_t p = shot->pixelAt(x, y);
                bool near = true;
                for (int shift = 8; shift < 32; shift += 8) near &= std::abs(channel(p, shift) - channel(colour, shift)) <= tolerance;
                if (near) return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::GLContext> m_context;
};

TEST_F(StageObjectsScreenshotTest, WallsAHazardItemAndComputerLinesShowWhereTheRegistryHasThem) {
    const int stage = stageWithEverything();
    ASSERT_GE(stage, 0) << "the sample campaign has a stage with every computer camp, a wall and a hazard item";
    start(stage, stage);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    ASSERT_FALSE(registry->getVecWall().empty());

    // The camps move on their own; the battle runs at its fastest speed until an item is in view
    // and a computer line has units on their way.
    GameInfoMgr::getInstance()->setIngameSpd(true, 2);
    auto ready = [&] {
        bool item = false, line = false;
        for (Estrogen* e : registry->getVecEstrigen()) item |= e->isShown() && e->getCnt() > 0;
        for (ConnectTestis* l : registry->getVecConnectTestis()) {
            line |= IngameLogicMgr::isComputer(l->getFrom()->getTestisType()) && l->isGrown() && !l->getIsDisconnect() &&
                    !l->getForwardUnits().empty();
        }
        return item && line;
    };
    int frame = 0;
    for (; frame < 60 * 90 && !ready(); ++frame) frames(1);
    ASSERT_TRUE(ready()) << "after " << frame << " frames";
    engine::GLRenderer::getInstance().attachToDirector();
    frames(1);

    engine::Image* shot = engine::GLRenderer::getInstance().captureScreen();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->saveToPng(std::string(QM_BATTLESCENE_OUTPUT_DIR) + "/stage-objects.png"));
    if (const char* keep = std::getenv("QM_SHOT_DIR")) shot->saveToPng(std::string(keep) + "/stage-objects.png");

    for (IngameWall* wall : registry->getVecWall()) {
        // The obstacle box is in the wall's own space.
        const engine::Rect box = wall->getObjectBox();
        ASSERT_GT(box.size.width * box.size.height, 0.0f);
        const Point middle = wall->getWallNode()->convertToWorldSpace(
            Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
        EXPECT_TRUE(colourNear(shot, middle, kWall, 2)) << "wall at " << middle.x << "," << middle.y;
    }
    int items = 0;
    for (Estrogen* e : registry->getVecEstrigen()) {
        if (!e->isShown() || e->getCnt() <= 0) continue;
        ++items;
        EXPECT_TRUE(colourNear(shot, e->getPosition(), kHazard, 6)) << "item at " << e->getPositionX() << "," << e->getPositionY();
    }
    EXPECT_GE(items, 1);
    int lines = 0;
    for (ConnectTestis* line : registry->getVecConnectTestis()) {
        const int camp = line->getFrom()->getTestisType();
        // A cut line has lost its pipe; its units still travel.
        if (!IngameLogicMgr::isComputer(camp) || !line->isGrown() || line->getIsDisconnect()) continue;
        ++lines;
        const Point a = line->getFrom()->getPosition(), b = line->getTo()->getPosition();
        EXPECT_TRUE(colourNear(shot, a + (b - a) * 0.5f, kPipe, 6) || colourNear(shot, a + (b - a) * 0.4f, kPipe, 6) ||
                    colourNear(shot, a + (b - a) * 0.6f, kPipe, 6))
            << "the pipe of camp " << camp << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        int seen = 0;
        for (TadpoleNode* unit : line->getForwardUnits()) seen += colourNear(shot, unit->getPosition(), campColour(camp), 4, 28) ? 1 : 0;
        EXPECT_GE(seen * 2, static_cast<int>(line->getForwardUnits().size())) << "most units of camp " << camp << " show";
    }
    EXPECT_GE(lines, 1);
}

} // namespace

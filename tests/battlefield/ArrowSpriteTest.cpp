// The drag arrow: pieces and head by distance, turning towards the finger, the head in the
// parent's space, the wall colour, and what it draws on a real GL context.
#include <gtest/gtest.h>

#include <vector>

#include "battle/ArrowSprite.h"
#include "BattleFieldSupport.h"
#include "engine/render/GLRenderer.h"

using bftest::rgba;
using engine::Point;
using engine::RefPtr;

namespace {

// Checks a drag arrow in two ways: by reading its state after setDest and setIsCross, and by
// drawing it and sampling pixels. The state tests run with nothing but an autorelease pool. The
// drawing test goes through a fixture that first writes a white body and a blue head, so that the
// colour of a pixel tells body, head and background apart.
TEST(ArrowSpriteAim, PiecesHeadAndTurnFollowTheDestination) {
    engine::AutoreleasePool pool;
    RefPtr<ArrowSprite> arrow(ArrowSprite::createArrow());
    ASSERT_TRUE(arrow);
    arrow->setPosition(100, 100);
    struct Case {
        const char* name;
        Point dest;
        int pieces;
        float headX;    // head position in the arrow's own space
        float rotation; // degrees, clockwise
        Point last;     // head in the parent's space
    };
    // The expected counts fit the whole tens of the distance less two, with the head 10 points
    // along for each piece: 100 gives 10 - 2 = 8 and 80, while 15 gives 1 - 2 = -1 and -10, which
    // puts the head behind the start. At 5 points both are 0.
    const std::vector<Case> cases = {
        {"within10", {105, 100}, 0, 0, 0, {100, 100}},
        {"at15TheHeadStandsBehind", {115, 100}, -1, -10, 0, {90, 100}},
        {"at35OnePiece", {135, 100}, 1, 10, 0, {110, 100}},
        {"up100", {100, 200}, 8, 80, -90, {100, 180}},
        {"down60", {100, 40}, 4, 40, 90, {100, 60}},
        {"left50", {50, 100}, 3, 30, -180, {70, 100}},
    };
    // One arrow runs through all the cases, so each setDest has to replace the count, head and
    // turn left by the case before.
    for (const Case& c : cases) {
        arrow->setDest(c.dest);
        EXPECT_EQ(arrow->getPieceCount(), c.pieces) << c.name;
        EXPECT_FLOAT_EQ(arrow->getHeadSprite()->getPosition().x, c.headX) << c.name;
        EXPECT_NEAR(arrow->getRotation(), c.rotation, 1e-3) << c.name;
        EXPECT_NEAR(arrow->getLastPoint().x, c.last.x, 1e-3) << c.name;
        EXPECT_NEAR(arrow->getLastPoint().y, c.last.y, 1e-3) << c.name;
        EXPECT_EQ(arrow->getStartPoint(), Point(100, 100)) << c.name;
    }
}

TEST(ArrowSpriteAim, CrossingTurnsBodyAndHeadRedAndAShortArrowClearsTheFlag) {
    engine::AutoreleasePool pool;
    RefPtr<ArrowSprite> arrow(ArrowSprite::createArrow());
    arrow->setIsCross(true);
    EXPECT_EQ(arrow->getBodySprite()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(arrow->getHeadSprite()->getColor(), engine::Color3B(255, 0, 0));
    arrow->setIsCross(false);
    EXPECT_EQ(arrow->getHeadSprite()->getColor(), engine::Color3B(255, 255, 255));
    arrow->setIsCross(true);
    // The arrow was never positioned, so this aim is only 5 points long.
    arrow->setDest(Point(5, 0));
    EXPECT_FALSE(arrow->getIsCross());
}

class ArrowSpriteDrawTest : public bftest::GLFixture {
protected:
    void SetUp() override {
        // The base SetUp creates m_assets, so the pictures can only be written after it.
        bftest::GLFixture::SetUp();
        m_assets->writeSolidPng(ArrowSprite::kBodyFile, 10, 12, rgba(255, 255, 255, 255));
        m_assets->writeSolidPng(ArrowSprite::kHeadFile, 16, 16, rgba(0, 0, 255, 255));
    }
    engine::Image* draw(ArrowSprite* arrow) {
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        // Under the identity transform the arrow's position is also its place in the view.
        arrow->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        return capture();
    }
};

TEST_F(ArrowSpriteDrawTest, BodyPiecesRunFromTheStartToTheHeadAndTurnRedOverAWall) {
    RefPtr<ArrowSprite> arrow(ArrowSprite::createArrow());
    arrow->setPosition(20, 32);
    arrow->setDest(Point(80, 32)); // 60 points: 4 pieces centred at 20..50, the head at 60
    engine::Image* shot = draw(arrow.get());
    ASSERT_TRUE(shot);
    bftest::keepShot(shot, "arrow");
    const std::uint32_t white = rgba(255, 255, 255, 255), blue = rgba(0, 0, 255, 255), black = rgba(0, 0, 0, 255);
    // Pieces 10 wide centred at 20 to 50 cover x from 15 to 55, and the 16 wide head covers 52 to
    // 68, so the samples at 10 and 72 fall just outside.
    EXPECT_EQ(shot->pixelAt(18, 32), white);
    EXPECT_EQ(shot->pixelAt(45, 32), white);
    EXPECT_EQ(shot->pixelAt(45, 24), black) << "pieces are 12 points high";
    EXPECT_EQ(shot->pixelAt(60, 32), blue) << "the head";
    EXPECT_EQ(shot->pixelAt(72, 32), black) << "nothing beyond the head";
    EXPECT_EQ(shot->pixelAt(10, 32), black) << "nothing behind the start";

    arrow->setIsCross(true);
    shot = draw(arrow.get());
    EXPECT_EQ(shot->pixelAt(30, 32), rgba(255, 0, 0, 255));
    EXPECT_EQ(shot->pixelAt(60, 32), black) << "a blue head tinted red is black";

    arrow->setIsCross(false);
    arrow->setDest(Point(20, 62)); // 30 points straight up: one piece, the head at 10 above
    shot = draw(arrow.get());
    // Captured rows count from the top, so height 44, inside the head's 34 to 50, is row 20.
    EXPECT_EQ(shot->pixelAt(20, 64 - 32), white);
    EXPECT_EQ(shot->pixelAt(20, 64 - 44), blue);
    EXPECT_EQ(shot->pixelAt(40, 32), black);
}

} // namespace

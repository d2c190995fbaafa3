// The sample pack's animation files, as every area's lists wrote them: each one parses whole and
// every part of every frame finds its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

// Frames are built when asked for, so loading a file is not enough: the loops ask for each entry
// of each animation and look at the parts of the node they get.
TEST(SamplePack, EveryAnimationFileParsesAndShowsItsPictures) {
    std::filesystem::path sprites = std::filesystem::path(QM_SAMPLE_ASSETS_DIR) / "Sprite";
    ASSERT_TRUE(std::filesystem::is_directory(sprites)) << sprites;
    std::vector<std::string> roots = engine::FileUtils::getInstance().getSearchRoots();
    // The sample folder becomes the one search root, so a picture found elsewhere cannot stand in
    // for one the pack lacks.
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    engine::AutoreleasePool pool;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sprites)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".ap" && ext != ".bspr") continue;
        std::string name = entry.path().filename().string();
        ++files;
        // A new capture for each file keeps a message about one file from being counted against
        // the next.
        engine::LogCapture capture;
        STSpriteData* data = SpriteManager::loadFile(name, SpriteManager::kHueNone);
        // Damage is recognised by the loader's log line, since loadFile still returns data that
        // can be asked for its animations.
        EXPECT_FALSE(capture.contains("function:loadFile")) << name << " is damaged";
        EXPECT_GT(data->getAniCount(), 0) << name;
        for (int a = 0; a < data->getAniCount(); ++a) {
            for (int f = 0; f < data->getFrameCount(a); ++f) {
                FrameNode* frame = data->getFrameNode(a, f, STSpriteData::kKeepAvatar);
                ASSERT_NE(frame, nullptr) << name;
                for (engine::Node* child : frame->getChildren()) {
                    auto* part = dynamic_cast<engine::Sprite*>(child);
                    ASSERT_NE(part, nullptr) << name;
                    EXPECT_NE(part->getTexture(), nullptr)
                        << name << " animation " << a << " frame " << f << ": a part without its picture";
                }
            }
        }
    }
    SpriteManager::AllDeleteData();
    // The search roots are shared by the whole process, so the tests that follow need the old ones
    // back.
    engine::FileUtils::getInstance().setSearchRoots(roots);
    RecordProperty("files", files);
}

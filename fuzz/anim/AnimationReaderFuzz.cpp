// Fuzz target for the animation file reader: any bytes, read as an animation file, must give either
// a consistent layout (every index inside its table) or nothing, without reading outside them; and
// building the parsed data from them (with no drawing context, pictures missing) must not fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "Manager/SpriteManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    auto* buffer = new engine::ByteBuffer(data, size);
    SpriteFileLayout layout;
    const bool accepted = SpriteFileReader::read(buffer, layout);
    if (accepted) {
        for (const SpriteFileModule& m : layout.vecModule) {
            if (m.nImageIdx < 0 || static_cast<size_t>(m.nImageIdx) >= layout.vecImageId.size()) std::abort();
        }
        for (const SpriteFileFrame& f : layout.vecFrame) {
            if (f.nFirstPart + f.nPartCount > layout.vecPart.size()) std::abort();
            for (int k = 0; k < SPRITE_AREA_KINDS; ++k) {
                if (f.nFirstArea[k] + f.nAreaCount[k] > layout.vecArea.size()) std::abort();
            }
        }
        for (const SpriteFilePart& p : layout.vecPart) {
            if (p.nModuleIdx < 0 || static_cast<size_t>(p.nModuleIdx) >= layout.vecModule.size()) std::abort();
        }
        for (const auto& ani : layout.vecAni) {
            for (int frame : ani) {
                if (frame < 0 || static_cast<size_t>(frame) >= layout.vecFrame.size()) std::abort();
            }
        }
    }
    {
        engine::AutoreleasePool pool;
        STSpriteData* data = SpriteManager::parseData(buffer, "fuzz.ap", static_cast<int>(size % 5));
        // The load refuses exactly what the full read refuses, and the frames it builds late hold
        // what the full read found.
        if (data->getAniCount() != static_cast<int>(accepted ? layout.vecAni.size() : 0)) std::abort();
        for (int a = 0; a < data->getAniCount(); ++a) {
            const std::vector<int>& frames = layout.vecAni[static_cast<size_t>(a)];
            if (data->getFrameCount(a) != static_cast<int>(frames.size())) std::abort();
            for (int f = 0; f < data->getFrameCount(a); ++f) {
                FrameNode* node = data->getFrameNode(a, f, static_cast<std::uint8_t>(f));
                const SpriteFileFrame& stored = layout.vecFrame[static_cast<size_t>(frames[static_cast<size_t>(f)])];
                if (!node || node->getChildren().size() != stored.nPartCount) std::abort();
                if (node->getObjectAreas().size() != stored.nAreaCount[SPRITE_AREA_OBJECT] ||
                    node->getAttackAreas().size() != stored.nAreaCount[SPRITE_AREA_ATTACK] ||
                    node->getDamageAreas().size() != stored.nAreaCount[SPRITE_AREA_DAMAGE])
                    std::abort();
            }
        }
        if (data->getAvatarInfo().size() != layout.vecAvatar.size()) std::abort();
    }
    buffer->release();
    return 0;
}

// Feeds arbitrary bytes to the PNG and JPEG decoders: they must fail cleanly, never crash or overread.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    // Once by sniffing, and once forced into each decoder so both see every input.
    for (engine::ImageFormat format :
         {engine::ImageFormat::Unknown, engine::ImageFormat::Png, engine::ImageFormat::Jpeg}) {
        engine::Image image;
        if (image.initWithImageData(data, size, format)) {
            image.premultiplyAlpha();
            (void)image.pixelAt(image.getWidth() - 1, image.getHeight() - 1);
        }
    }
    return 0;
}

// The video decoder's AVI reader on arbitrary bytes: RIFF chunk sizes past
// their parents or the file, nested lists, stream headers and picture
// formats of any size, frame chunks shorter than a picture. What opens must
// have a size within the decoder's bound and decode every frame it listed
// into a picture of that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzFolder.h"
#include "platform/Video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("avi_reader");
    folder.write("avi\\clip.avi", std::string_view(reinterpret_cast<const char*>(data), size));
    platform::VideoStream video;
    if (!video.open("avi\\clip.avi")) return 0;
    const int w = video.width(), h = video.height(), frames = video.frameCount();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || frames <= 0 || video.frameIntervalMs() < 1)
        std::abort();
    platform::Surface picture;
    int decoded = 0;
    while (decoded <= frames && video.nextFrame(picture, platform::PixelFormat::Rgb565)) {
        if (picture.width() != w || picture.height() != h) std::abort();
        ++decoded;
    }
    if (decoded != frames || video.isOpen()) std::abort();
    return 0;
}

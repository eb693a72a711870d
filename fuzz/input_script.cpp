// The input script of the test switch --input: any bytes are read, bad lines
// reported and skipped, and what reads is replayed into the event queue.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Input.h"
#include "replay/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    replay::CInputReplay replayer(replay::ParseInputScript(bytes));
    replayer.RunFrame(replay::kMaxFrame);
    platform::clearEvents();
    return 0;
}

// Links between the platform's own parts (not for game code).
#pragma once

#include "platform/System.h"

#include <optional>

namespace platform::detail {

// The backend with a window answers message boxes interactively; it
// installs this while its window is open. Answering nullopt (the box could
// not be shown) falls back to the headless policy.
using InteractiveMessageBox = std::optional<BoxAnswer> (*)(const MessageBoxRequest&);
void setInteractiveMessageBox(InteractiveMessageBox box);

} // namespace platform::detail

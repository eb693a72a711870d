#include "session/SafePaths.h"

#include "platform/Files.h"

std::string GamePathInside(const std::string& folder, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    // The name itself must not leave the folder it is put in.
    if (!platform::isInsideGameFolder(name)) return {};
    const std::string path = folder.empty() ? name : folder + "\\" + name;
    // Also where it really leads: a link inside the folder may point out of it.
    if (!platform::resolvesInsideGameFolder(path)) return {};
    return path;
}

// Game files: paths such as "db\country.csv" are game paths. They use '\' or
// '/' between components and resolve under the game folder, each component
// matched without regard to ASCII letter case (an exact match wins). Text
// files follow the Windows text-mode convention on disk: written with CR LF,
// read back with CR LF turned into LF (a lone LF reads as itself).
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder relative game paths resolve under. Empty (the default) means
// the current working directory.
void setGameFolder(const std::filesystem::path& folder);
const std::filesystem::path& gameFolder();

// The real path of a game path. Every component that exists is matched
// case-insensitively (exact name first, else the first match in name order);
// from the first component that does not exist on, the rest is kept as
// written (with '/' separators), so a new file can be created there.
// Absolute paths resolve from the root; "." and ".." are kept as they are.
std::filesystem::path resolvePath(std::string_view gamePath);

// True when the game path has no ".." that climbs above its start, is not
// absolute and is not empty: it names something inside the game folder.
bool isInsideGameFolder(std::string_view gamePath);

// The real path of a game path: resolved as resolvePath does, made absolute,
// with every symbolic link on the way followed (as far as the path exists).
// Empty when it cannot be worked out.
std::string realPath(std::string_view gamePath);

// isInsideGameFolder, and the real path of what the game path names lies
// inside the real path of the game folder: a symbolic link inside the folder
// that leads out of it does not count as inside (one that stays inside does).
bool resolvesInsideGameFolder(std::string_view gamePath);

bool fileExists(std::string_view gamePath);      // a regular file
bool directoryExists(std::string_view gamePath); // a folder

// fopen on the resolved path. The mode is fopen's: with 'b' the stream is
// binary; without it ("r", "w", "a", "rt", ...) reads turn CR LF into LF and
// writes turn every LF into CR LF. Text streams can be rewound and read or
// written in order; their ftell positions count the translated bytes.
// Modes with '+' are always binary. Returns null when the file cannot be
// opened; like fopen, it creates no folders.
std::FILE* openFile(std::string_view gamePath, const char* mode);

// Whole-file helpers. readFile gives the raw bytes (nullopt when the file
// cannot be read); readTextFile also turns CR LF into LF. writeFile writes
// the bytes as they are; writeTextFile writes each LF as CR LF. Both create
// missing parent folders and answer false when the file cannot be written.
std::optional<std::string> readFile(std::string_view gamePath);
std::optional<std::string> readTextFile(std::string_view gamePath);
bool writeFile(std::string_view gamePath, std::string_view bytes);
bool writeTextFile(std::string_view gamePath, std::string_view text);

// Text conversions used by the above.
std::string toCrLf(std::string_view text);    // every LF becomes CR LF
std::string fromCrLf(std::string_view bytes); // every CR LF becomes LF

// Names of the entries of a folder (a game path) whose names match the
// pattern ('*' any run, '?' one character, letters without regard to case),
// sorted by name (byte order), without "." and "..". Empty when the folder
// does not exist.
enum class ListKind { All, Files, Folders };
std::vector<std::string> listDirectory(std::string_view folderGamePath,
                                       std::string_view pattern = "*",
                                       ListKind kind = ListKind::All);

// Wildcard match as listDirectory uses it.
bool matchesPattern(std::string_view name, std::string_view pattern);

// Creates a folder and its parents; true when it exists afterwards.
bool createDirectories(std::string_view gamePath);
// Removes a file; true when it is gone afterwards.
bool removeFile(std::string_view gamePath);
// Renames a file, replacing the target; true on success.
bool renameFile(std::string_view fromGamePath, std::string_view toGamePath);

} // namespace platform

// The bzip2 library, loaded by name at run time on first use, and the two
// operations that turn a save (name + ".zug") into its compressed copy
// (name + ".bz2") and back. Without the library both answer false and
// nothing is compressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SharedLibrary;
}

class CBz2Library {
public:
    // Not loaded, compression level 9. The library is looked for under its
    // usual names.
    CBz2Library();
    // Looks for the library under these names, in order.
    explicit CBz2Library(std::vector<std::string> libraryNames);
    CBz2Library(const CBz2Library&) = delete;
    CBz2Library& operator=(const CBz2Library&) = delete;
    ~CBz2Library();

    // Loads the library when not loaded yet; true when it is loaded with
    // every entry point.
    bool LoadBz2Library();
    void Unload();
    bool IsLoaded() const { return m_Loaded; }
    // The library's version text, "" when not loaded.
    std::string Version() const;

    // Compresses name.zug into name.bz2. With keep set, a copy that is not
    // older than the save is kept as it is. The copy is written beside and
    // renamed into place, so a failure leaves no partial copy.
    bool CompressSave(const char* name, bool keep);
    // Expands name.bz2 into name.zug and then deletes the .bz2. A damaged or
    // truncated copy answers false and leaves both files as they were: the
    // expansion goes to a temporary file that replaces the save only when the
    // whole stream was read.
    bool DecompressSave(const char* name);
    // As above, but a stream that expands past maxBytes is a failure too, so
    // that a small copy from elsewhere cannot fill the disk.
    bool DecompressSave(const char* name, uint64_t maxBytes);

    static const char* const kDefaultLibraryNames[3];

private:
    struct Api;
    std::vector<std::string> m_Names;
    std::unique_ptr<platform::SharedLibrary> m_Library;
    std::unique_ptr<Api> m_Api;
    bool m_Loaded = false;
    int m_Level = 9;
};

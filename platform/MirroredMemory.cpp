/*
 * Maps the pages of one anonymous memory file at two neighbouring addresses, so a write through
 * either view shows in the other. If that fails or is not wanted, a zeroed heap block takes its
 * place. mirrored_ records which kind is held, and release depends on it to free the block the
 * right way.
 */
#include "platform/MirroredMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The two views of one memory file's pages, or null.
uint8_t* MapTwice(size_t size) {
    const int fd = memfd_create("halbrent-mirror", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    uint8_t* result = nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        // Room for both views first, then each half replaced by the file.
        void* room = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room != MAP_FAILED) {
            auto* base = static_cast<uint8_t*>(room);
            // MAP_FIXED replaces the reserved pages in place, so no other mapping can slip in
            // between the two views.
            const bool ok =
                mmap(base, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == base &&
                mmap(base + size, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == base + size;
            if (ok)
                result = base;
            else
                munmap(room, 2 * size);
        }
    }
    // The mappings keep the memory alive after the descriptor is closed.
    close(fd);
    return result;
}

} // namespace

size_t MirroredMemory::pageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

MirroredMemory::MirroredMemory(size_t bytes, bool mirror) {
    if (bytes == 0) return;
    const size_t page = pageSize();
    // Keeps both the rounding below and the doubled size in MapTwice from overflowing.
    if (bytes > (SIZE_MAX / 2) - page) return;
    // With 4096-byte pages, 5000 bytes become 8192.
    const size_t size = (bytes + page - 1) / page * page;
    if (mirror) data_ = MapTwice(size);
    // Must be set before the fallback fills data_, or release would unmap a heap block.
    mirrored_ = data_ != nullptr;
    if (!data_) data_ = static_cast<uint8_t*>(std::calloc(size, 1));
    if (data_) size_ = size;
}

MirroredMemory::~MirroredMemory() { release(); }

MirroredMemory::MirroredMemory(MirroredMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mirrored_(std::exchange(other.mirrored_, false)) {}

MirroredMemory& MirroredMemory::operator=(MirroredMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mirrored_ = std::exchange(other.mirrored_, false);
    }
    return *this;
}

void MirroredMemory::release() {
    if (!data_) return;
    if (mirrored_)
        munmap(data_, 2 * size_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mirrored_ = false;
}

} // namespace platform

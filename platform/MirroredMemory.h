// A block of memory seen twice back to back: byte size() + i is byte i, so
// that size() bytes from any offset below size() lie one after another. A
// picture that scrolls through such a block moves its start instead of its
// pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class MirroredMemory {
public:
    MirroredMemory() = default;
    // At least `bytes` bytes (rounded up to whole pages), zeroed. With
    // `mirror` false, or where the system cannot map the pages twice, a
    // plain block of that size: mirrored() then answers false and only
    // data()[0 .. size() - 1] may be used.
    explicit MirroredMemory(size_t bytes, bool mirror = true);
    ~MirroredMemory();
    MirroredMemory(MirroredMemory&& other) noexcept;
    MirroredMemory& operator=(MirroredMemory&& other) noexcept;
    MirroredMemory(const MirroredMemory&) = delete;
    MirroredMemory& operator=(const MirroredMemory&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool mirrored() const { return mirrored_; }
    bool empty() const { return size_ == 0; }

    // The page size sizes are rounded up to.
    static size_t pageSize();

private:
    void release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool mirrored_ = false;
};

} // namespace platform

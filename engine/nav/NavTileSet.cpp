/*
 * Handles ownership of baked tile memory, which has one blob as its owner at a time.
 */
#include "engine/nav/NavTileSet.h"

#include <DetourAlloc.h>

#include <utility>

namespace engine {

NavTileBlob::~NavTileBlob() {
    if (data_)
        dtFree(data_);
}

NavTileBlob& NavTileBlob::operator=(NavTileBlob&& other) noexcept {
    if (this != &other) {
        if (data_)
            dtFree(data_);
        x = other.x;
        y = other.y;
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// The caller now owns the memory, and the emptied blob's destructor frees nothing.
unsigned char* NavTileBlob::Release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
}

}  // namespace engine

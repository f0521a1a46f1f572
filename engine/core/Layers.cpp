/*
 * Keeps a fixed table of layer names and converts between names, indices and bit masks.
 */
#include "engine/core/Layers.h"

#include <stdexcept>

namespace engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

// Replaces the old name without checking for duplicates; lookup by name then returns the lowest
// index.
void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount)
        throw std::out_of_range("layer must be 0..31");
    names_[layer] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) const {
    // Without this, an empty name would match the first unnamed layer.
    if (name.empty())
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    // "Default" and "UI" set bits 0 and 5, giving 33.
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

}  // namespace engine

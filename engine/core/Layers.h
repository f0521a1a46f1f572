#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of the project. Unnamed layers have an empty name.
class Layers {
  public:
    static constexpr int kCount = 32;
    Layers();

    void Define(int layer, std::string name);
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    // Bit mask of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine

#pragma once

#include "engine/core/StringHash.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

enum class BlendMode { Opaque, Transparent };

// How a material's emission feeds the lighting. The presentation only cares whether the
// emission is shown (the keyword) and its colour; scripts set these flags alongside.
enum class EmissionFlags { None, Realtime, Baked, EmissiveIsBlack };

// The look of a surface. Renderers share materials by pointer; Renderer::material() gives a
// renderer its own copy on first use, so changing it leaves the others alone.
class Material {
  public:
    explicit Material(std::string name = "Default-Material");
    Material(const Material& other);
    Material& operator=(const Material& other);

    static constexpr std::string_view kEmissionKeyword = "_EMISSION";

    std::string name;
    std::string shaderName = "Standard";
    Color color = colors::kWhite;
    std::string mainTexture;  // a texture by name; empty draws the plain colour
    Vec2 mainTextureOffset{0.0f};
    Vec2 mainTextureScale{1.0f};
    Color emissionColor = colors::kBlack;
    EmissionFlags globalIlluminationFlags = EmissionFlags::EmissiveIsBlack;
    BlendMode blendMode = BlendMode::Opaque;
    int renderQueue = -1;  // -1: from the blend mode

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // The emission colour when the emission keyword is on, black otherwise.
    Color shownEmission() const;
    bool transparent() const { return blendMode == BlendMode::Transparent; }

    // Properties by the names scripts use: "_Color", "_EmissionColor" and "_MainTex" map to the
    // fields above; other names are kept in a table of their own.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Unique for the run; a copy gets a new one. The presentation batches by it.
    uint64_t id() const { return id_; }

  private:
    void CopyFields(const Material& other);

    using KeywordSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
    KeywordSet keywords_;
    // Keywords switched off, kept to be switched on again (brake lights) without allocating.
    std::vector<KeywordSet::node_type> offKeywords_;
    std::unordered_map<std::string, Color, StringHash, std::equal_to<>> colors_;
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> floats_;
    std::unordered_map<std::string, Vec2, StringHash, std::equal_to<>> offsets_;
    uint64_t id_;
};

}  // namespace engine

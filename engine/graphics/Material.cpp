/*
 * Holds a surface's settings, its enabled keywords and tables of properties looked up by name.
 * Setters and getters send the built-in names to the public fields and other names to the tables,
 * so a field and its named property cannot disagree. Each constructed material draws its id from
 * one shared counter, and assignment copies the look but not the id.
 */
#include "engine/graphics/Material.h"

#include <atomic>

namespace engine {
namespace {

// Atomic, so materials constructed on different threads still get different ids.
std::atomic<uint64_t> nextMaterialId{1};

}  // namespace

Material::Material(std::string materialName)
    : name(std::move(materialName)), id_(nextMaterialId++) {}

Material::Material(const Material& other) : id_(nextMaterialId++) {
    CopyFields(other);
}

Material& Material::operator=(const Material& other) {
    if (this != &other)
        CopyFields(other);  // the identity stays: it is still the same material
    return *this;
}

// Both the copy constructor and assignment rely on this list. A new field left out of it would
// keep its default in a copy and its old value after an assignment. offKeywords_ is left out
// because node handles can be moved but not copied, and they hold only spare nodes.
void Material::CopyFields(const Material& other) {
    name = other.name;
    shaderName = other.shaderName;
    color = other.color;
    mainTexture = other.mainTexture;
    mainTextureOffset = other.mainTextureOffset;
    mainTextureScale = other.mainTextureScale;
    emissionColor = other.emissionColor;
    globalIlluminationFlags = other.globalIlluminationFlags;
    blendMode = other.blendMode;
    renderQueue = other.renderQueue;
    keywords_ = other.keywords_;
    colors_ = other.colors_;
    floats_ = other.floats_;
    offsets_ = other.offsets_;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (keywords_.find(keyword) != keywords_.end())  // emplace would build the string first
        return;
    for (auto it = offKeywords_.begin(); it != offKeywords_.end(); ++it)
        if (it->value() == keyword) {
            // Puts the parked node back with its string, then erases the emptied handle, since
            // calling value() on it in a later search would be invalid.
            keywords_.insert(std::move(*it));
            offKeywords_.erase(it);
            return;
        }
    keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // extract unlinks the node without freeing it. A keyword that is not enabled adds nothing to
    // the parked list.
    if (auto it = keywords_.find(keyword); it != keywords_.end())
        offKeywords_.push_back(keywords_.extract(it));
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

// emissionColor is kept while the keyword is off, so enabling the keyword again brings the same
// colour back.
Color Material::shownEmission() const {
    return IsKeywordEnabled(kEmissionKeyword) ? emissionColor : colors::kBlack;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == "_Color")
        color = value;
    else if (property == "_EmissionColor")
        emissionColor = value;
    else
        colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color")
        return color;
    if (property == "_EmissionColor")
        return emissionColor;
    auto it = colors_.find(property);
    // An unset name reads as black, just like a stored black; HasProperty tells the two apart.
    return it != colors_.end() ? it->second : colors::kBlack;
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (property == "_MainTex")
        mainTextureOffset = offset;
    else
        offsets_.insert_or_assign(std::string(property), offset);
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    if (property == "_MainTex")
        return mainTextureOffset;
    auto it = offsets_.find(property);
    return it != offsets_.end() ? it->second : Vec2(0.0f);
}

// The three built-in names count as present even if never set. Other names match in whichever
// table holds them, so a name given only to SetFloat is reported here while GetColor still returns
// black for it.
bool Material::HasProperty(std::string_view property) const {
    return property == "_Color" || property == "_EmissionColor" || property == "_MainTex" ||
           colors_.count(property) || floats_.count(property) || offsets_.count(property);
}

}  // namespace engine

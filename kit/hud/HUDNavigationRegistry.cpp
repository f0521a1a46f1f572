/*
 * Holds weak references to the enabled markers and hands them out as a fresh list of pointers.
 */
#include "kit/hud/HUDNavigationRegistry.h"

#include "kit/hud/HUDNavigationElement.h"

#include <algorithm>

namespace kit {

// Adding the same element twice keeps one entry, at its first position.
void HUDNavigationRegistry::Add(HUDNavigationElement& element) {
    const engine::Ref<HUDNavigationElement> ref(&element);
    if (std::find(elements_.begin(), elements_.end(), ref) == elements_.end())
        elements_.push_back(ref);
}

void HUDNavigationRegistry::Remove(HUDNavigationElement& element) {
    std::erase(elements_, engine::Ref<HUDNavigationElement>(&element));
}

// References whose element is gone are skipped but stay stored; the pointers are meant for
// immediate use.
std::vector<HUDNavigationElement*> HUDNavigationRegistry::elements() const {
    std::vector<HUDNavigationElement*> live;
    live.reserve(elements_.size());
    for (const auto& ref : elements_)
        if (HUDNavigationElement* element = ref.Get())
            live.push_back(element);
    return live;
}

}  // namespace kit

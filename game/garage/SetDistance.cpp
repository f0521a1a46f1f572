/*
 * Exposes a garage car's video counts for inspection and redraws its "watched / needed" label from
 * the saved count; a negative garageIndex, the default, reads no save and counts as 0 videos, and
 * an unset label is skipped.
 */
#include "game/garage/SetDistance.h"

#include "engine/core/Inspectable.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"

#include <string>

namespace citydrive {

using namespace engine;

const InspectableType* SetDistance::inspectable() const {
    static const InspectableType type{
        "SetDistance",
        {Field<SetDistance>("TotalVideos", [](const SetDistance& s) { return s.TotalVideos; }),
         Field<SetDistance>("CurrentVideo", [](const SetDistance& s) { return s.CurrentVideo; })},
        nullptr};
    return &type;
}

void SetDistance::Refresh() {
    CurrentVideo = garageIndex >= 0 ? PrefsManager::GetCarVideos(garageIndex) : 0;
    if (videoCountText)
        videoCountText->SetText(std::to_string(CurrentVideo) + " / " + std::to_string(TotalVideos));
}

}  // namespace citydrive

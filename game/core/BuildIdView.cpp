#include "game/core/BuildIdView.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/BuidRuntimeInfo.h"

#include <fmt/format.h>

namespace citydrive {

void BuildIdView::Start() {
    engine::Text* label = text.Get();
    if (!label)
        return;
    // Without the asset the label keeps the scene's "Build ID: ***".
    if (const BuidRuntimeInfo* info = BuidRuntimeInfo::Instance())
        label->SetText(fmt::format("Build ID: {}", info->BuildId));
}

}  // namespace citydrive

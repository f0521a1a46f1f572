/*
 * Polls Escape each frame and settles it in a fixed order: an overlay swallows the key, an open
 * pause panel resumes, a listed panel blocks it, and otherwise ShowPause is called.
 */
#include "game/gameplay/PauseKey.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <initializer_list>

namespace citydrive {

namespace {

// Reads activeInHierarchy, so a panel under a hidden parent does not count as shown; an unset
// panel gives false.
bool Shown(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.Get();
    return object && object->activeInHierarchy();
}

}  // namespace

void PauseKey::Update() {
    if (!engine().input().GetKeyDown(engine::KeyCode::Escape))
        return;
    // A full-screen ad or form over the game has the screen; the key is not the game's then.
    if (engine().application().overlays().Top())
        return;
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    if (!screens)
        return;
    // Tested before the list below, so Escape resumes even if one of those panels shows as well.
    if (Shown(screens->Pause)) {
        screens->Resume();
        return;
    }
    const OpenWorldUI& world = screens->OpenWoldData;
    using Panel = const engine::Ref<engine::GameObject>*;
    for (Panel panel : std::initializer_list<Panel>{
             &screens->Fail, &screens->DeadPanel, &screens->YouDeadText, &screens->Complete,
             &screens->VictoryPanel, &screens->Loading, &screens->FakeLoadingForMission,
             &screens->ObjectivePannel, &screens->Mobile, &world.CallManager,
             &world.MissionComplete, &world.Wasted})
        if (Shown(*panel))
            return;
    screens->ShowPause();
}

}  // namespace citydrive

/*
 * Each component stamps its configured tag on its own object whenever it is enabled.
 */
#include "game/vehicles/ChangeTag.h"

#include "engine/core/GameObject.h"

namespace citydrive {

void ChangeTag::OnEnable() {
    gameObject().SetTag(Tag);
}

void ChangeTagForHeli::OnEnable() {
    gameObject().SetTag(Tag);
}

void ChangeTagForvideo::OnEnable() {
    gameObject().SetTag(tag);
}

}  // namespace citydrive

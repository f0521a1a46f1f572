#include "game/dog/DestroyAfter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cmath>

namespace citydrive {

void DestroyAfter::Start() {
    if (Isitself)
        return;
    // A lifetime of none (or no number) ends the object with this frame.
    engine().Destroy(&gameObject(), std::isfinite(time) && time > 0.0f ? time : 0.0f);
}

void DestroyAfter::DestroyItSelf() {
    engine().Destroy(&gameObject());
}

}  // namespace citydrive

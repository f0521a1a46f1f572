#pragma once

#include "engine/core/Component.h"

namespace engine {

// Fades the graphic on its object from opaque to clear each time the object is shown: opaque
// for `holdSeconds`, then clear over `fadeSeconds`, in game time. Whoever showed the object
// still hides it; the fade only lets the picture under it show through in the meantime.
class FadeOut : public Behaviour {
  public:
    float holdSeconds = 0.3f;
    float fadeSeconds = 1.0f;

    // How opaque the graphic is now, 1 to 0.
    float opacity() const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Apply();

    float shown_ = 0.0f;  // game seconds since the object was shown
};

}  // namespace engine

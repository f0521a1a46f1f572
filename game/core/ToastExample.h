#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// Shows a short toast.
class ToastExample : public engine::Behaviour {
  public:
    void Toast();
};

}  // namespace citydrive

#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "engine/ui/Color.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace citydrive {

// A picture of the saved profile's avatar or flag: the sprite's name and its tint (our flags
// and avatars are drawn in flat colours).
struct ProfileSprite {
    std::string sprite;
    engine::Color color{1.0f};
};

// Shows the saved profile (name, age, flag, avatar) on the menu.
class ProfileDisplayUI : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> avatarImage, countryImage;
    engine::Ref<engine::Text> ageText, nameText;
    std::vector<ProfileSprite> avatarSprites, countrySprites;

  protected:
    void Start() override;
};

// Types its own text out letter by letter into `objectiveText`, with a tick per letter, in
// real seconds (it types on while the game clock stands still).
class TextType : public engine::Behaviour {
  public:
    engine::ClipRef ticksound;
    engine::Ref<engine::Text> objectiveText;

    engine::Task TextSteps(std::string statement);

  protected:
    void OnEnable() override;
};

// Waits that ignore the game clock's time scale.
struct CoroutineUtil {
    static auto WaitForRealSeconds(float time) { return engine::WaitForSecondsRealtime(time); }
};

}  // namespace citydrive

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace citydrive {

// The profile a new player fills in before the menu: a country flag on the first page, then a
// name, an age and a gender on the second. Saving loads the menu scene.
class OnboardingManager : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> countryPanel, profilePanel;
    // Child 1 of each is its selection mark.
    std::vector<engine::Ref<engine::Button>> countryButtons;
    engine::Ref<engine::InputField> nameInput, ageInput;
    std::string mainMenuSceneName = "MainMenu";
    std::string playerName;
    std::string gender;
    int age = 0;
    engine::Ref<engine::GameObject> CountryText, ProfileText;  // hints behind remote flags
    engine::Ref<engine::GameObject> maleToggle, femaleToggle;
    engine::Ref<engine::GameObject> Loading;  // carries the scene loader among its children
    // Says what is wrong with the profile when it cannot be saved.
    engine::Ref<engine::Text> messageText;
    int minAge = 5, maxAge = 120;

    void OnCountryNext();
    void ForMale();
    void ForFeMale();
    void OnSaveProfile();
    void ClickSound();
    void SelectCountry(int index);

    // What keeps a typed profile from being saved, or nothing when it may be: an empty name,
    // an age that is not a whole decimal number, or one outside minAge..maxAge.
    static std::optional<std::string> ProfileProblem(std::string_view name, std::string_view age,
                                                     int minAge, int maxAge);
    // The name as saved: without the blanks round it.
    static std::string TrimmedName(std::string_view name);

  protected:
    void OnEnable() override;

  private:
    void InitCountryButtons();
    void LoadProfile();
    engine::Async LoadGamePlay();
    void ShowMessage(const std::string& message);
};

}  // namespace citydrive

/*
 * Takes a new player through a country page and a profile page, then loads the menu scene. Country
 * and gender choices go to PlayerPrefs as they are made, whereas name and age are written only
 * after OnSaveProfile has passed them through ProfileProblem. A successful save also sets the
 * profile-filled preference and flushes the data before the scene load starts. Remote flags decide
 * whether the page hints appear and whether leaving the country page requests an ad.
 */
#include "game/menus/OnboardingManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ads/MyFirebase.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "kit/sceneloader/SceneLoader.h"

#include <charconv>

namespace citydrive {

using namespace engine;

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get())
        go->SetActive(shown);
}

// Takes a pointer to member, so one helper serves different flags. Without a MyFirebase instance
// the flag reads as false.
bool RemoteFlag(bool MyFirebase::*flag) {
    MyFirebase* remote = MyFirebase::Instance.Get();
    return remote && remote->*flag;
}

}  // namespace

// Strips only spaces and tabs at the two ends: "  Ann Lee " becomes "Ann Lee", with the inner
// space kept. A name made of blanks alone becomes empty, which ProfileProblem rejects.
std::string OnboardingManager::TrimmedName(std::string_view name) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && blank(name.back()))
        name.remove_suffix(1);
    return std::string(name);
}

// Reports the first problem only, with the name checked before the age. It writes nothing, so the
// caller can run it before touching the saved profile.
std::optional<std::string> OnboardingManager::ProfileProblem(std::string_view name,
                                                             std::string_view age, int minAge,
                                                             int maxAge) {
    if (TrimmedName(name).empty())
        return "Please enter your name";
    int value = 0;
    const char* end = age.data() + age.size();
    const auto [at, error] = std::from_chars(age.data(), end, value);
    // The whole text has to be consumed: "19a" parses as 19 but stops before the end, and is
    // refused. A leading space or plus sign, and a number too large for int, come back as errors.
    if (age.empty() || error != std::errc() || at != end)
        return "Please enter your age as a whole number";
    // Both limits are allowed, so by default 5 and 120 pass while 4 and 121 do not. A negative age
    // parses as a number and is turned down here.
    if (value < minAge || value > maxAge)
        return "Please enter an age from " + std::to_string(minAge) + " to " +
               std::to_string(maxAge);
    return std::nullopt;
}

void OnboardingManager::OnEnable() {
    AdRequests::ShowBanner();
    AdRequests::HideRectBanner();
    Show(countryPanel, true);
    Show(profilePanel, false);
    ShowMessage("");
    // The fields start with a sample profile; it is saved only by the player's own save, so
    // a refused save leaves the saved profile as it was.
    if (InputField* name = nameInput.Get())
        name->SetTextWithoutNotify("Player001");
    if (InputField* field = ageInput.Get())
        field->SetTextWithoutNotify("19");
    InitCountryButtons();
    LoadProfile();
    ForMale();
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayAudio(sound->BgSound);
    Show(CountryText, RemoteFlag(&MyFirebase::CountryCheck));
    Show(ProfileText, RemoteFlag(&MyFirebase::ProfileCheck));
}

void OnboardingManager::InitCountryButtons() {
    for (size_t i = 0; i < countryButtons.size(); ++i)
        if (Button* button = countryButtons[i].Get()) {
            // The screen can be enabled more than once. Clearing the old listeners first keeps one
            // click from selecting the country several times over.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(
                [self = Ref<OnboardingManager>(this), i] {
                    if (self)
                        self->SelectCountry(static_cast<int>(i));
                },
                this);
        }
}

void OnboardingManager::LoadProfile() {
    // With no saved country no mark is changed. A saved index that no longer fits the button list
    // is refused by SelectCountry with a warning.
    if (PlayerPrefs::HasKey("SelectedCountryIndex"))
        SelectCountry(PlayerPrefs::GetInt("SelectedCountryIndex"));
    if (PlayerPrefs::HasKey("SelectedGender")) {
        if (PlayerPrefs::GetString("SelectedGender") == "Male")
            ForMale();
        else
            ForFeMale();
    }
}

void OnboardingManager::SelectCountry(int index) {
    // The check comes before the write, so an index without a button never replaces the saved one.
    if (index < 0 || static_cast<size_t>(index) >= countryButtons.size()) {
        log::Warn("No country {}; the choice stays as it was", index);
        return;
    }
    PlayerPrefs::SetInt("SelectedCountryIndex", index);
    // All buttons are visited, not just the chosen one, so the mark of the previous country is
    // cleared as the new one is set.
    for (size_t i = 0; i < countryButtons.size(); ++i)
        if (Button* button = countryButtons[i].Get())
            if (Transform* mark = button->transform().GetChild(1))
                mark->gameObject().SetActive(static_cast<int>(i) == index);
}

void OnboardingManager::ForMale() {
    Show(maleToggle, true);
    Show(femaleToggle, false);
    gender = "Male";
    PlayerPrefs::SetString("SelectedGender", gender);
    PlayerPrefs::Save();
}

void OnboardingManager::ForFeMale() {
    Show(maleToggle, false);
    Show(femaleToggle, true);
    // This exact spelling is what gets stored. LoadProfile compares only with "Male" and treats
    // any other saved text as this choice.
    gender = "FeMale";
    PlayerPrefs::SetString("SelectedGender", gender);
    PlayerPrefs::Save();
}

void OnboardingManager::OnCountryNext() {
    Show(countryPanel, false);
    Show(profilePanel, true);
    // The same remote flag that shows the country hint also decides whether an ad is requested on
    // leaving the page.
    if (RemoteFlag(&MyFirebase::CountryCheck))
        AdRequests::ShowInterstitial();
    MyFirebase::SendEvent("USER_CountryNext");
}

// An empty message hides the text object, which is how a previous problem is cleared from the
// screen.
void OnboardingManager::ShowMessage(const std::string& message) {
    if (Text* text = messageText.Get()) {
        text->SetText(message);
        text->gameObject().SetActive(!message.empty());
    }
}

void OnboardingManager::OnSaveProfile() {
    MyFirebase::SendEvent("USER_SaveProfile");
    const std::string name = nameInput ? nameInput->text() : std::string();
    const std::string ageText = ageInput ? ageInput->text() : std::string();
    // Validation comes ahead of the profile writes below, so a refused save returns with the
    // stored name and age untouched and the reason on screen.
    if (const auto problem = ProfileProblem(name, ageText, minAge, maxAge)) {
        log::Warn("The profile is not saved: {}", *problem);
        ShowMessage(*problem);
        return;
    }
    ShowMessage("");
    playerName = TrimmedName(name);
    // The result needs no check, because ProfileProblem has already parsed this same text in full
    // and found it in range.
    std::from_chars(ageText.data(), ageText.data() + ageText.size(), age);
    PlayerPrefs::SetString("PlayerName", playerName);
    PlayerPrefs::SetInt("PlayerAge", age);
    PlayerPrefs::SetString("PlayerGender", gender);
    // The next start goes straight to the menu.
    PrefsManager::SetProfileFill(1);
    // Flushed before the scene change begins, so the profile and the filled mark are handed over
    // for writing together.
    PlayerPrefs::Save();
    engine().async().Start(LoadGamePlay(), handle());
}

// Requests the menu scene first and the ad only after the delay. The loader inside the loading
// screen is preferred; if the screen or its loader is absent, the engine loads the scene itself.
Async OnboardingManager::LoadGamePlay() {
    Show(Loading, true);
    kit::SceneLoader* loader = nullptr;
    if (GameObject* loading = Loading.Get())
        loader = loading->GetComponentInChildren<kit::SceneLoader>(true);
    if (loader)
        loader->LoadScene(mainMenuSceneName);
    else
        engine().LoadScene(mainMenuSceneName);
    MyFirebase::SendEvent("Going_To_mainMenuScene");
    co_await Delay{3000};
    AdRequests::ShowInterstitial();
}

void OnboardingManager::ClickSound() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

}  // namespace citydrive

/*
 * Fills the menu's profile display from saved preferences and types text out one character at a
 * time. The profile is read once, in Start, so later changes to the preferences do not reach it by
 * themselves. The typing is a coroutine launched whenever its component is enabled.
 */
#include "game/menus/ProfileDisplayUI.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace citydrive {

using namespace engine;

namespace {

// A saved index outside the pictures shows the first one.
void ShowPicture(Image* image, const std::vector<ProfileSprite>& sprites, int index) {
    if (!image || sprites.empty())
        return;
    const ProfileSprite& picture =
        sprites[index >= 0 && static_cast<size_t>(index) < sprites.size() ? size_t(index) : 0];
    image->sprite = picture.sprite;
    image->color = picture.color;
}

}  // namespace

void ProfileDisplayUI::Start() {
    ShowPicture(avatarImage.Get(), avatarSprites, PlayerPrefs::GetInt("SelectedAvatarIndex", 0));
    ShowPicture(countryImage.Get(), countrySprites, PlayerPrefs::GetInt("SelectedCountryIndex", 0));
    if (Text* age = ageText.Get())
        age->SetText(std::to_string(PlayerPrefs::GetInt("PlayerAge", 0)));
    if (Text* name = nameText.Get())
        name->SetText(PlayerPrefs::GetString("PlayerName", "NoName"));
}

// The text is copied before TextSteps clears the target, so source and target may be the same
// label. TextSteps takes it by value because the coroutine outlives this call.
void TextType::OnEnable() {
    Text* own = GetComponent<Text>();
    StartCoroutine(TextSteps(own ? own->text() : std::string()));
}

Task TextType::TextSteps(std::string statement) {
    if (Text* target = objectiveText.Get())
        target->SetText("");
    co_await CoroutineUtil::WaitForRealSeconds(0.1f);
    // Whole UTF-8 characters at a time, so a name with accents never shows half a letter.
    size_t at = 0;
    while (at < statement.size()) {
        size_t next = at + 1;
        // Continuation bytes have the top bits 10. For the bytes C3 A9, C3 starts a character and
        // A9 masks to 80, so both are added together.
        while (next < statement.size() &&
               (static_cast<unsigned char>(statement[next]) & 0xC0) == 0x80)
            ++next;
        if (Text* target = objectiveText.Get())
            target->SetText(target->text() + statement.substr(at, next - at));
        at = next;
        co_await CoroutineUtil::WaitForRealSeconds(0.05f);
        if (AudioSource* source = GetComponent<AudioSource>())
            source->PlayOneShot(ticksound);
    }
    co_await CoroutineUtil::WaitForRealSeconds(0.5f);
}

}  // namespace citydrive

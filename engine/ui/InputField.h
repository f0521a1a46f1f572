#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace engine {

class Graphic;
class Text;

// What an input field lets through, character by character.
enum class InputContentType {
    Standard,       // anything printable
    IntegerNumber,  // digits, with one leading minus
    DecimalNumber,  // digits, one leading minus and one point
    Alphanumeric,   // ASCII letters and digits
};

// A one-line text box. A tap focuses it; while focused, typed text is added (checked
// against the content type and the character limit, counted in characters, not bytes),
// Backspace takes the last character away, and Return, Escape, or a press elsewhere ends
// the edit (onEndEdit). Setting the text from code applies the same checks.
class InputField : public Selectable, public IPointerClickHandler {
  public:
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;    // 0: no limit
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit if one is running

    void OnPointerClick(PointerEventData& data) override;
    void OnDeselect() override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    std::string Validated(std::string_view text) const;
    bool Accepts(const std::string& current, char32_t c) const;
    void Assign(std::string text, bool notify);
    void UpdateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine

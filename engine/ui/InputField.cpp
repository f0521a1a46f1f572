/*
 * Filters and edits one line of UTF-8 text. Text set from code goes through Validated(), while
 * typed text is checked in Update() against a working copy; both end in Assign(), which stores the
 * result, refreshes the label and placeholder, and reports a change. Focus decides whether
 * Update() reads the keyboard at all, and ending the edit reports the text as it stands.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// UTF-8 is walked by hand: the field only needs to count, append and drop characters.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // The lead byte's high bits give the length: 110 starts two bytes, 1110 three and 11110 four.
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    return 0;  // a stray continuation byte or an invalid lead
}

// The next character of `text` at `pos`; false at the end. Malformed bytes are skipped.
bool NextChar(std::string_view text, size_t& pos, char32_t& c, std::string_view& bytes) {
    while (pos < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        const size_t n = SequenceLength(lead);
        // A sequence cut short by the end of the text is skipped as well, so the reads below stay
        // inside it.
        if (n == 0 || pos + n > text.size()) {
            ++pos;
            continue;
        }
        // The mask keeps the lead's payload bits. For 0xC3 0xA9, n is 2 and the mask 0x1f, leaving
        // 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t value = n == 1 ? lead : lead & (0xff >> (n + 1));
        bool ok = true;
        for (size_t i = 1; i < n; ++i) {
            const unsigned char cont = static_cast<unsigned char>(text[pos + i]);
            ok = ok && (cont >> 6) == 0x2;
            value = (value << 6) | (cont & 0x3f);
        }
        if (!ok) {
            // Steps over the lead alone, so a good character behind it is still found: 0xC3 0x41
            // yields 'A'.
            ++pos;
            continue;
        }
        bytes = text.substr(pos, n);
        c = value;
        pos += n;
        return true;
    }
    return false;
}

size_t CharCount(std::string_view text) {
    size_t count = 0, pos = 0;
    char32_t c;
    std::string_view bytes;
    while (NextChar(text, pos, c, bytes))
        ++count;
    return count;
}

// Drops continuation bytes (top bits 10) up to and including the byte that led them, so a
// multi-byte character goes whole; empty text stays empty.
void PopChar(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last >> 6) != 0x2)
            return;
    }
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    UpdateLabel();
}

bool InputField::Accepts(const std::string& current, char32_t c) const {
    if (c < 0x20 || c == 0x7f)
        return false;  // one line: no control characters, no line breaks
    switch (contentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return IsDigit(c) || (c == '-' && current.empty());
        case InputContentType::DecimalNumber:
            // `current` holds what was accepted so far, so a second point is dropped: "1.2.3"
            // becomes "1.23".
            return IsDigit(c) || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

std::string InputField::Validated(std::string_view text) const {
    std::string out;
    size_t pos = 0, count = 0;
    char32_t c;
    std::string_view bytes;
    while (NextChar(text, pos, c, bytes)) {
        // Only accepted characters count: with a limit of 3 and IntegerNumber, "a12b34" gives
        // "123".
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit))
            break;
        if (!Accepts(out, c))
            continue;
        out.append(bytes);
        ++count;
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    // Unchanged text stops here, which lets Update() call this every focused frame without sending
    // events.
    if (text == text_)
        return;
    text_ = std::move(text);
    UpdateLabel();
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Assign(Validated(text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(Validated(text), false);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get())
        label->SetText(text_);
    if (Graphic* hint = placeholder.Get())
        hint->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (IsInteractable())
        focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event, so a handler that deactivates the field again does not end the
    // edit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Clears the flag directly, so this step sends no onEndEdit.
    focused_ = false;
}

void InputField::Update() {
    if (!focused_)
        return;
    const Input& input = engine().input();
    // Edits a copy, so a frame's typing and Backspace together cause at most one onValueChanged.
    std::string typed = text_;
    size_t count = CharCount(typed);
    size_t pos = 0;
    char32_t c;
    std::string_view bytes;
    const std::string& incoming = input.inputString();
    while (NextChar(incoming, pos, c, bytes)) {
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit))
            break;
        if (!Accepts(typed, c))
            continue;
        typed.append(bytes);
        ++count;
    }
    if (input.GetKeyDown(KeyCode::Backspace))
        PopChar(typed);
    // Stored before the end keys are checked, so onEndEdit carries what was typed in the same
    // frame.
    Assign(std::move(typed), true);
    if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::Escape))
        DeactivateInputField();
}

}  // namespace engine

/*
 * Holds the text of a one-line entry and edits it in whole UTF-8 characters. CharacterBytes alone
 * decides where a character ends, so counting, cutting to the limit and deleting agree with each
 * other. Set serves assignments, a changed limit and Submit, while Type and Backspace edit the
 * stored text directly. The player's actions check pressable first and return false before
 * touching anything.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes of the character that starts at t[i]: a well-formed UTF-8 sequence
// by its lead byte, else 1 (a stray or cut byte is a character of its own).
std::size_t CharacterBytes(std::string_view t, std::size_t i) {
  const auto lead = static_cast<unsigned char>(t[i]);
  std::size_t n = 1;
  if ((lead & 0xE0) == 0xC0)
    n = 2;
  else if ((lead & 0xF0) == 0xE0)
    n = 3;
  else if ((lead & 0xF8) == 0xF0)
    n = 4;
  // A sequence cut off by the end of the text falls back to one byte, so t[i + k] below stays in
  // range.
  if (i + n > t.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(t[i + k]))) return 1;
  return n;
}

}  // namespace

std::size_t InputField::CharacterCount(std::string_view t) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < t.size(); i += CharacterBytes(t, i)) ++count;
  return count;
}

std::string_view InputField::Prefix(std::string_view t, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < t.size(); ++n) i += CharacterBytes(t, i);
  return t.substr(0, i);
}

void InputField::Set(std::string_view t, bool notify) {
  // Prefix returns a view, not a copy: from characterLimit it points into text_ itself, and the
  // comparison below returns unless the cut really shortened it.
  const std::string_view kept = limit_ > 0 ? Prefix(t, static_cast<std::size_t>(limit_)) : t;
  if (kept == text_) return;
  text_.assign(kept);
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::characterLimit(int n) {
  limit_ = n > 0 ? n : 0;
  Set(text_, true);
}

bool InputField::pressable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInputAt(gameObject());
}

bool InputField::Type(std::string_view typed) {
  if (!pressable()) return false;
  std::string_view room = typed;
  if (limit_ > 0) {
    const std::size_t have = CharacterCount(text_);
    const std::size_t cap = static_cast<std::size_t>(limit_);
    // With limit 5 and 3 characters stored, typing "abcd" appends "ab". Testing have >= cap first
    // keeps the unsigned subtraction from wrapping.
    room = have >= cap ? std::string_view() : Prefix(typed, cap - have);
  }
  if (!room.empty()) {
    text_.append(room);
    onValueChanged.Invoke(text_);
  }
  return true;
}

bool InputField::Backspace() {
  if (!pressable()) return false;
  if (text_.empty()) return true;
  // Remove the last character as counted against the limit.
  std::size_t last = 0;
  // Boundaries are found from the front by the same stepping as CharacterCount. For "a" followed
  // by a two-byte character the starts are 0 and 1, so erase(1) drops both bytes.
  for (std::size_t i = 0; i < text_.size(); i += CharacterBytes(text_, i)) last = i;
  text_.erase(last);
  onValueChanged.Invoke(text_);
  return true;
}

bool InputField::EndEdit() {
  if (!pressable()) return false;
  onEndEdit.Invoke(text_);
  return true;
}

bool InputField::Submit(std::string_view typed) {
  if (!pressable()) return false;
  Set(typed, true);
  // Runs even when Set found the text unchanged, and after onValueChanged when it did not.
  onEndEdit.Invoke(text_);
  return true;
}

}  // namespace engine

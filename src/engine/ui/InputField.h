#pragma once
// A one-line text entry.
//
//  1. The text never holds more than characterLimit characters (0: no
//     limit). A character is a UTF-8 sequence; a byte that does not start a
//     well-formed sequence counts as one character. Whatever else is typed is
//     kept byte for byte: quotes, control characters, invalid UTF-8.
//  2. text(t) stores t cut to the limit and runs onValueChanged when the
//     stored text changed; SetTextWithoutNotify does not notify. Lowering the
//     limit cuts the stored text the same way.
//  3. Type, Backspace, EndEdit and Submit are the player's input, refused
//     (false, nothing changes) when the field is hidden, not interactable or
//     under a group that refuses input. Type appends what fits the limit;
//     Submit replaces the whole text with what is typed and ends the edit.
//  4. onValueChanged runs once per accepted change with the new text;
//     onEndEdit runs with the final text when an edit ends.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Event.h"

namespace engine {

class InputField : public Component {
 public:
  InputField() { HitTestable(); }
  const std::string& text() const { return text_; }
  void text(std::string_view t) { Set(t, true); }
  void SetTextWithoutNotify(std::string_view t) { Set(t, false); }

  int characterLimit() const { return limit_; }
  void characterLimit(int n);  // negative becomes 0

  bool interactable() const { return interactable_; }
  void interactable(bool on) { interactable_ = on; }
  bool pressable() const;

  bool Type(std::string_view typed);
  bool Backspace();
  bool EndEdit();
  // Selects everything, types `typed` and ends the edit.
  bool Submit(std::string_view typed);

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  // Characters in t, as counted against the limit.
  static std::size_t CharacterCount(std::string_view t);

 private:
  void Set(std::string_view t, bool notify);
  // The longest prefix of t of at most `chars` characters.
  static std::string_view Prefix(std::string_view t, std::size_t chars);

  std::string text_;
  int limit_ = 0;
  bool interactable_ = true;
};

}  // namespace engine

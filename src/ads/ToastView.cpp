/*
 * Polls the sandbox's current toast, where a null pointer means none, and touches label or panel
 * only on a change.
 */
#include "ads/ToastView.h"

#include "engine/ui/Text.h"
#include "sdk/Device.h"
#include "sdk/Sandbox.h"

namespace pkg {

void ToastView::Update() {
  const std::string* text = sdk::Sandbox::Get().toast().current();
  if (text && label && label->text() != *text) label->text(*text);
  if (panel && panel->activeSelf() != (text != nullptr)) panel->SetActive(text != nullptr);
}

}  // namespace pkg

/*
 * Builds UI widgets, all through one helper that creates the object and copies a Layout into its
 * Rect. The makers then add the components that draw or react and hand back a reference for
 * further set-up by the caller.
 */
#include "scenes/UiFactory.h"

#include <utility>

#include "core/Layers.h"

namespace game::scenes {

namespace {

// Every maker passes through here, so a change to the layer or the Rect set-up reaches all
// widgets. Only Canvas can pass a null parent; the other makers take theirs by reference.
engine::GameObject& Widget(std::string name, engine::Transform* parent, const Layout& layout) {
  engine::GameObject& go = engine::CreateObject(std::move(name), parent);
  go.layer(layers::UI);
  auto& rect = go.AddComponent<engine::Rect>();
  rect.anchorMin(layout.anchorMin);
  rect.anchorMax(layout.anchorMax);
  rect.pivot(layout.pivot);
  rect.anchoredPosition(layout.position);
  rect.sizeDelta(layout.size);
  return go;
}

}  // namespace

// The size is added to the anchor box, so it must shrink by the inset twice, once per side.
// Fill(4) in a 200 x 60 parent gives size {-8, -8}, a 192 x 52 box, and the middle pivot centres
// it.
Layout Layout::Fill(float inset) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }

// Equal anchors make the anchor box empty, so `size` is the widget's whole size. Offsets count
// right and up: at TopRight, position {-20, -20} leaves a margin of 20 pixels to both edges.
Layout Layout::At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  return {anchor, anchor, anchor, position, size};
}

engine::GameObject& UiFactory::Canvas(std::string name, engine::Transform* parent) {
  return Widget(std::move(name), parent, Layout::Fill());
}

engine::GameObject& UiFactory::Box(std::string name, engine::Transform& parent, const Layout& layout) {
  return Widget(std::move(name), &parent, layout);
}

engine::Image& UiFactory::Panel(std::string name, engine::Transform& parent, const Layout& layout,
                                engine::Color color) {
  auto& image = Widget(std::move(name), &parent, layout).AddComponent<engine::Image>();
  image.color(color);
  return image;
}

engine::Text& UiFactory::Label(std::string name, engine::Transform& parent, const Layout& layout,
                               std::string text, int fontSize, engine::TextAnchor alignment,
                               engine::Color color) {
  auto& label = Widget(std::move(name), &parent, layout).AddComponent<engine::Text>();
  label.text(std::move(text));
  label.fontSize(fontSize);
  label.alignment(alignment);
  label.color(color);
  return label;
}

engine::Button& UiFactory::Button(std::string name, engine::Transform& parent, const Layout& layout,
                                  std::string label, engine::Color color, int fontSize) {
  engine::GameObject& go = Widget(std::move(name), &parent, layout);
  go.AddComponent<engine::Image>().color(color);
  auto& button = go.AddComponent<engine::Button>();
  // Alignment and colour stay at Label's defaults, centred and palette::Text, whatever the
  // button's own colour.
  Label("Label", go.transform(), Layout::Fill(4), std::move(label), fontSize);
  return button;
}

engine::Image& UiFactory::Picture(std::string name, engine::Transform& parent, const Layout& layout,
                                  engine::Sprite sprite) {
  auto& image = Widget(std::move(name), &parent, layout).AddComponent<engine::Image>();
  image.sprite(std::move(sprite));
  return image;
}

engine::Slider& UiFactory::Slider(std::string name, engine::Transform& parent, const Layout& layout,
                                  float minValue, float maxValue, bool wholeNumbers) {
  engine::GameObject& go = Widget(std::move(name), &parent, layout);
  go.AddComponent<engine::Image>().color(palette::Secondary);
  auto& slider = go.AddComponent<engine::Slider>();
  slider.minValue(minValue);
  slider.maxValue(maxValue);
  slider.wholeNumbers(wholeNumbers);
  return slider;
}

engine::InputField& UiFactory::Input(std::string name, engine::Transform& parent, const Layout& layout,
                                     int characterLimit) {
  engine::GameObject& go = Widget(std::move(name), &parent, layout);
  go.AddComponent<engine::Image>().color(palette::Field);
  auto& field = go.AddComponent<engine::InputField>();
  field.characterLimit(characterLimit);
  return field;
}

void UiFactory::DrawOnTop(engine::GameObject* go) {
  if (!go) return;
  engine::Transform& t = go->transform();
  engine::Transform* parent = t.parent();
  if (!parent) return;
  // Attaching again puts the object behind its siblings in the child list. The parent was read
  // beforehand, because this detach clears it.
  t.SetParent(nullptr, false);
  t.SetParent(parent, false);
}

}  // namespace game::scenes

/*
 * Describes one frame's interface as JSON text. DumpUi writes the screen sizes, scene, camera and
 * sky sample first, then walks the draw list in order and adds an object per item, with keys that
 * depend on which parts the item carries. Rectangles are worked out in the UI's logical units and
 * pass through Rect last, which turns them into window units. Text boxes come from InkRect of the
 * UI renderer, fed with the caller's font metrics.
 */
#include "window/UiDump.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "window/UiRenderer.h"

namespace window {

namespace {

using nlohmann::json;

json Rect(const engine::LogicalScreen& s, const engine::PixelRect& r) {
  const engine::Vec4 w = s.ToWindowRect(r);
  return json::array({w.x, w.y, w.z, w.w});
}

// Climbs from the object to its root, then joins the names in reverse: a Bar under HUD gives
// "HUD/Bar".
std::string Path(const engine::GameObject& go) {
  std::vector<const std::string*> names;
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    names.push_back(&t->gameObject().name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

const char* KindName(engine::UiItemKind k) {
  switch (k) {
    case engine::UiItemKind::Image:
      return "image";
    case engine::UiItemKind::Text:
      return "text";
    case engine::UiItemKind::Slider:
      return "slider";
    case engine::UiItemKind::InputField:
      return "field";
  }
  return "image";
}

}  // namespace

std::string DumpUi(engine::World& world, const engine::UiDrawList& list, const engine::LogicalScreen& screen,
                   long long frame, const std::optional<SkySample>& sky, const engine::TextMetrics& metrics) {
  engine::TextLayout layout;
  json doc;
  doc["frame"] = frame;
  doc["window"] = json::array({screen.windowSize().x, screen.windowSize().y});
  doc["drawable"] = json::array({screen.drawableSize().x, screen.drawableSize().y});
  doc["logical"] = json::array({screen.size().x, screen.size().y});
  const engine::Scene* active = world.scenes().activeScene();
  doc["scene"] = active ? active->name() : "";
  if (const engine::Camera* cam = engine::Camera::Drawn(world)) {
    const engine::Vec3 p = cam->transform().position();
    doc["camera"] = {{"name", cam->gameObject().name()}, {"position", json::array({p.x, p.y, p.z})}};
  }
  if (sky)
    doc["sky"] = {{"point", json::array({sky->windowPoint.x, sky->windowPoint.y})},
                  {"color", json::array({sky->color.r, sky->color.g, sky->color.b})}};
  // Created as an array so that an empty draw list gives [] and not null.
  json widgets = json::array();
  for (const engine::UiDrawItem& item : list) {
    json w;
    w["name"] = item.object->name();
    w["path"] = Path(*item.object);
    w["kind"] = KindName(item.kind);
    w["rect"] = Rect(screen, item.rect);
    w["visible"] = Rect(screen, item.visibleRect());
    w["alpha"] = item.alpha;
    w["target"] = engine::IsPointerTarget(*item.object);
    if (item.dimmed) w["dimmed"] = true;
    if (item.held) w["held"] = true;
    if (item.image) {
      // The image and its sprite tint each other, as in UiRenderer::DrawImage: 0.5 and 0.8 give
      // 0.4. The group's alpha stays out, since it has its own key.
      const engine::Color c = item.image->color();
      const engine::Color s = item.image->sprite().color;
      w["color"] = json::array({c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a});
      if (!item.image->sprite().empty()) w["sprite"] = item.image->sprite().name;
    }
    if (item.image && item.image->type() == engine::ImageType::Filled) {
      // A fill grows from the bottom or from the left: 200 units wide at 0.25 leaves the first 50.
      // It is cut from the whole rect and clipped afterwards, because a fraction of an already
      // clipped rect would end in the wrong place.
      engine::PixelRect filled = item.rect;
      if (item.image->fillMethod() == engine::FillMethod::Vertical)
        filled.max.y = filled.min.y + filled.height() * item.image->fillAmount();
      else
        filled.max.x = filled.min.x + filled.width() * item.image->fillAmount();
      w["filled"] = Rect(screen, engine::Intersect(filled, item.clip));
    }
    if (item.text) {
      w["text"] = item.text->text();
      // The text is placed in its full rect before clipping, so scrolling does not change how its
      // lines break. The layout object is reused from one text to the next.
      w["ink"] = Rect(screen, engine::Intersect(InkRect(item, metrics, layout), item.clip));
    }
    if (item.field) w["text"] = item.field->text();
    if (item.slider) w["value"] = item.slider->value();
    widgets.push_back(std::move(w));
  }
  doc["widgets"] = std::move(widgets);
  return doc.dump(1);
}

}  // namespace window

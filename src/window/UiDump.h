#pragma once
// --dump-ui: the widgets drawn on a frame, as JSON, for tests and tools that
// must find a widget on the screen (a click with xdotool, a pixel probe).
//
//   {"frame": 300, "window": [1280, 720], "drawable": [1280, 720],
//    "scene": "Trellwick", "camera": {"name": "PlayerCamera", "position": [x, y, z]},
//    "sky": {"point": [x, y], "color": [r, g, b]},
//    "widgets": [{"name": "pauseButton", "path": "HUD/PlayerCanvas/pauseButton",
//                 "kind": "image", "rect": [x, y, w, h], "visible": [x, y, w, h],
//                 "alpha": 1, "color": [r, g, b, a], "target": true, "dimmed": true,
//                 "text": "...", "ink": [x, y, w, h], "filled": [x, y, w, h]}, ...]}
//
// Widgets are in drawing order (the last is on top); rects are in window
// units with the origin at the top-left corner (where pointer events land),
// "visible" is the part inside the scroll views above it; "color" is an
// image's colour before the group's alpha and the button tint ("dimmed" when
// its button is not interactable, "held" while pressed); "text" is a text's or a
// field's string; "ink" is where a text's lines are drawn (by the text rule
// in the window's font), "filled" the drawn part of a fill image. "sky" is a window point where the frame
// shows sky (no shape and no widget there) with the sky's colour overhead from the render list; it is missing
// when the frame shows no sky.
#include <optional>
#include <string>

#include "engine/math/Math.h"
#include "engine/ui/LogicalScreen.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class World;
}

namespace window {

struct SkySample {
  engine::Vec2 windowPoint;
  engine::Color color;
};

std::string DumpUi(engine::World& world, const engine::UiDrawList& list, const engine::LogicalScreen& screen,
                   long long frame, const std::optional<SkySample>& sky, const engine::TextMetrics& metrics);

}  // namespace window

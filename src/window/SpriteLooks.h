#pragma once
// How the window draws a picture by its name. The game ships no image files
// (see engine/ui/Sprite.h): a name picks one of a few drawn looks, tinted by
// the picture's colour. One table, read by the yard's and the HUD's renderers;
// a name no row matches is a plain rounded panel.
#include <string_view>

namespace window {

enum class Look {
  Panel,      // a rounded rectangle of its colour
  Blob,       // a soft, irregular stain (mud, oil)
  Emblem,     // a badge: a disc with a ring and a mark (the store logos)
  Disc,       // a filled circle (the song pictures, the crosshair's dot)
  Finger,     // the tutorial's pointing hand
  CrossHair,  // a small dot with a dark rim
  Alert,      // a badge that wants attention: a disc with an exclamation mark
  Song,       // a radio song: a rounded tile with a note
  Star,       // a five-pointed star (ratings)
};

// The look for a picture name (matched by prefix).
Look LookOf(std::string_view spriteName);

}  // namespace window

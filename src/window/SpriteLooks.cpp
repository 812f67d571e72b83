/*
 * Maps a picture name to a look by walking a table of prefixes and taking the first row that fits.
 */
#include "window/SpriteLooks.h"

#include <array>

namespace window {

namespace {

struct Row {
  std::string_view prefix;
  Look look;
};

// clang-format off
constexpr std::array kLooks{
    Row{"Mud", Look::Blob},
    Row{"OilStain", Look::Blob},
    Row{"Dirt", Look::Blob},
    Row{"Footprint", Look::Blob},
    Row{"Logo", Look::Emblem},
    Row{"Song", Look::Song},
    Row{"Finger", Look::Finger},
    Row{"CrossHair", Look::CrossHair},
    Row{"Alert", Look::Alert},
    Row{"Star", Look::Star},
};
// clang-format on

}  // namespace

Look LookOf(std::string_view name) {
  // The comparison is case-sensitive, and a name shorter than a prefix cannot match it: "Mu" falls
  // through to Panel.
  for (const Row& r : kLooks)
    if (name.substr(0, r.prefix.size()) == r.prefix) return r.look;
  return Look::Panel;
}

}  // namespace window

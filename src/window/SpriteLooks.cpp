#include "window/SpriteLooks.h"

#include <array>

namespace window {

namespace {

struct Row {
  std::string_view prefix;
  Look look;
};

constexpr std::array kLooks{
    Row{"Mud", Look::Blob},       Row{"OilStain", Look::Blob},       Row{"Dirt", Look::Blob},
    Row{"Footprint", Look::Blob}, Row{"Logo", Look::Emblem},         Row{"Song", Look::Disc},
    Row{"Finger", Look::Finger},  Row{"CrossHair", Look::CrossHair}, Row{"Star", Look::Star},
};

}  // namespace

Look LookOf(std::string_view name) {
  for (const Row& r : kLooks)
    if (name.substr(0, r.prefix.size()) == r.prefix) return r.look;
  return Look::Panel;
}

}  // namespace window

#pragma once
// What a person sees of the sandbox networks' banners and medium
// rectangles (sdk::BannerBoard): a strip per shown view on the package's
// canvas, at its network's position and size (2 reference pixels a dp; an
// adaptive banner spans the screen's width), reading "Sandbox banner" (or
// "Sandbox medium rectangle 300x250") over its network and the placeholder
// and sub-placeholder of the request that showed it. A strip takes presses
// only inside its own area; a press is the banner's click.
//
// The strips are laid out again only when the shown views change, so a
// frame with nothing new costs one walk over the board and allocates nothing.
#include <array>
#include <cstdint>

#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace pkg {

class SandboxBannerView : public engine::Component {
 public:
  static constexpr float kPixelsPerDp = 2;
  static constexpr std::size_t kStrips = 4;

  struct Strip {
    engine::Button* button = nullptr;
    engine::Text* title = nullptr;
    engine::Text* detail = nullptr;
  };
  std::array<Strip, kStrips> strips{};

  void Start() override;
  void Update() override;

  // The board's handle each strip shows (0: hidden).
  std::uint64_t handleOf(std::size_t strip) const { return handles_[strip]; }

 private:
  void Layout();
  std::array<std::uint64_t, kStrips> handles_{};
  std::uint64_t signature_ = 0;
};

}  // namespace pkg

#pragma once
// The outside screens of the sandbox store, drawn on the package's canvas
// while the sandbox says they are up: the review sheet (five stars, Submit,
// Not now) and the "Update available" screen (Update, No thanks). A person
// answers them with its buttons; each frame the panels follow the sandbox.
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace pkg {

class SandboxScreens : public engine::Component {
 public:
  engine::GameObject* reviewSheet = nullptr;
  std::vector<engine::Button*> reviewStars;    // 1 to 5
  std::vector<engine::GameObject*> reviewLit;  // the lit look of each star
  engine::Button* reviewSubmit = nullptr;
  engine::Button* reviewNotNow = nullptr;
  engine::GameObject* updateScreen = nullptr;
  engine::Button* updateAccept = nullptr;
  engine::Button* updateDecline = nullptr;

  int chosenStars() const { return stars_; }

  void Awake() override;
  void Update() override;

 private:
  void Choose(int stars);

  int stars_ = 0;
};

}  // namespace pkg

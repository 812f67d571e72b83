/*
 * Finds what the player looks at and offers the matching action on the UI buttons. Update casts
 * the ray and calls Evaluate only when the target changes; Evaluate walks kRules from the top and
 * binds a click action for the first rule that applies. The action runs later, on the press, so it
 * looks up its managers and targets again at that time. Losing the target hides the buttons and
 * clears it, so looking back at the same object evaluates it anew.
 */
#include "player/CameraRaycast.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "player/PlayerManager.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

enum class Match : unsigned char { Tag, Name };
// What the player's hands must be like for a rule to apply. Free looks only at whether something
// is held; HoldingNoTool needs something held and no tool equipped.
enum class Hands : unsigned char { Any, Free, HoldingNoTool };
enum class Effect : unsigned char { Register, TutorialContinue, Pickup, Dispose, Door, Crosshair };

struct Rule {
  Match match;
  std::string_view text;  // the tag or the name to compare
  Hands hands;
  Effect effect;
  std::string_view line;  // diagnostic line, error level
};

// The rule table, in the order it is searched.
constexpr Rule kRules[] = {
    {Match::Tag, "CashCounter", Hands::Free, Effect::Register, ".................1"},
    {Match::Name, "GymForSale", Hands::Any, Effect::TutorialContinue, ".................2"},
    {Match::Tag, "GarbageItem", Hands::Free, Effect::Pickup, ".................3"},
    {Match::Tag, "Garbage", Hands::HoldingNoTool, Effect::Dispose, ".................4"},
    {Match::Tag, "Broom", Hands::Free, Effect::TutorialContinue, ".................5"},
    {Match::Tag, "Spray", Hands::Free, Effect::TutorialContinue, ".................6"},
    {Match::Tag, "Wrench", Hands::Free, Effect::TutorialContinue, ".................7"},
    {Match::Tag, "door", Hands::Free, Effect::Door, ".................8"},
    {Match::Tag, "smell", Hands::Any, Effect::Crosshair, ".................9"},
};

// Without a store manager the game counts as being outside the tutorial.
bool InTutorial() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  return store && store->IsTutorial;
}

// Old listeners go first; otherwise one press would also run the actions bound for earlier
// targets. A null button is ignored, so callers need not check for a missing UI.
void Bind(engine::Button* b, std::function<void()> action) {
  if (!b) return;
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener(std::move(action));
}

// The tutorial's part of the rules: these two are the only places that reach
// the tutorial manager.
//
// The tutorial's current step; empty when no tutorial manager runs.
std::optional<int> TutorialStepNow() {
  if (const TutorialManager* tutorial = TutorialManager::instance) return tutorial->step;
  return std::nullopt;
}

// Binds the button to the tutorial's Continue; false (nothing bound) when no
// tutorial manager runs. The manager is looked up again when pressed.
bool BindTutorialContinue(engine::Button* button) {
  if (!TutorialManager::instance) return false;
  Bind(button, [] {
    if (TutorialManager* tutorial = TutorialManager::instance) tutorial->Continue();
  });
  return true;
}

}  // namespace

CameraRaycast::CameraRaycast() { InstallSlot(instance, this); }

CameraRaycast::~CameraRaycast() { ClearSlot(instance, this); }

void CameraRaycast::Start() {
  if (!mainCamera) mainCamera = engine::Camera::main();
  if (UIManager* ui = UIManager::instance) Show(ui->interactButton, false);
}

void CameraRaycast::Update() {
  const engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  const engine::Screen& screen = engine::platform().screen();
  // Integer division drops the half pixel: a height of 1081 gives 540.
  const engine::Vec3 centre(static_cast<float>(screen.width() / 2), static_cast<float>(screen.height() / 2),
                            0.f);
  const engine::Ray ray = camera->ScreenPointToRay(centre);

  engine::RaycastHit hit;
  if (!engine::physics().Raycast(ray, hit, rayDistance, interactableLayer)) {
    HideActions();
    // Without this, looking away and back at the same object would count as no change, and the
    // buttons hidden above would stay hidden.
    lastHighlightedObject.reset();
    return;
  }
  engine::GameObject& target = hit.gameObject();
  if (lastHighlightedObject == &target) return;
  // Stored before the rules run and whatever their outcome. A target that offers nothing now is
  // therefore not tried again while the player keeps looking at it, even if the hands or the
  // tutorial step change, unless this reference is cleared.
  lastHighlightedObject = &target;
  Evaluate(target);
}

void CameraRaycast::HideActions() {
  UIManager* ui = UIManager::instance;
  if (!ui) return;
  Show(ui->interactButton, false);
  Show(ui->Animated_CrossHair, false);
  Show(ui->PickupButton, false);
  Show(ui->PlaceButton, false);
}

void CameraRaycast::Evaluate(engine::GameObject& target) {
  const PlayerManager* hands = PlayerManager::instance;
  // Without a player manager the hands count as empty and without a tool, so Free rules pass and
  // the HoldingNoTool rule fails.
  const bool holding = hands && hands->HoldingSomthing;
  const bool noTool = !hands || hands->EquipedTool == 0;
  UIManager* ui = UIManager::instance;
  engine::Button* interact = ui ? ui->interactButton : nullptr;
  engine::GameObject* crosshair = ui ? ui->Animated_CrossHair : nullptr;

  for (const Rule& rule : kRules) {
    const bool matches = rule.match == Match::Tag ? target.CompareTag(rule.text) : target.name() == rule.text;
    if (!matches) continue;
    // A failed hand condition moves on to later rules, whereas a rule that gets past these checks
    // ends the search even if its effect then shows nothing.
    if (rule.hands == Hands::Free && holding) continue;
    if (rule.hands == Hands::HoldingNoTool && !(holding && noTool)) continue;

    // Written before the effect runs, so the line shows which rule was chosen, not that a button
    // appeared.
    engine::log().Info(rule.line);  // a trace of normal play, not an error
    switch (rule.effect) {
      case Effect::Register: {
        if (InTutorial()) {
          const std::optional<int> step = TutorialStepNow();
          // An empty step, meaning no tutorial manager, skips this check and the register is
          // offered as usual.
          if (step && *step < static_cast<int>(TutorialStep::GoToCounter)) return;
        }
        // A counter without its register is a fault of the scene: nothing to offer.
        CashCounterManager* counter = target.GetComponent<CashCounterManager>();
        if (!counter) return;
        // The lambda holds a Ref instead of the raw pointer because the counter may be gone by the
        // time of the press.
        Bind(interact, [counterRef = engine::Ref<CashCounterManager>(counter)] {
          if (CashCounterManager* c = counterRef.get()) c->StartRegister();
        });
        Show(interact, true);
        Show(crosshair, true);
        return;
      }
      case Effect::TutorialContinue:
        // The button is shown only after a successful bind; otherwise it would appear with the
        // action of an earlier target.
        if (BindTutorialContinue(interact)) {
          Show(interact, true);
          Show(crosshair, true);
        }
        return;
      case Effect::Pickup: {
        engine::Button* pickup = ui ? ui->PickupButton : nullptr;
        // Captures this particular object, so the press picks up the piece that was looked at when
        // the button was bound.
        Bind(pickup, [item = engine::Ref<engine::GameObject>(target)] {
          PlayerManager* player = PlayerManager::instance;
          engine::GameObject* go = item.get();
          if (player && go) player->PickGarbage(go);
        });
        Show(pickup, true);
        Show(crosshair, true);
        return;
      }
      case Effect::Dispose:
        Bind(interact, [] {
          if (PlayerManager* player = PlayerManager::instance) player->DisposePackage();
        });
        Show(interact, true);
        Show(crosshair, true);
        return;
      case Effect::Door:
        if (InTutorial()) {
          // An empty step never equals NameStore, so a missing tutorial manager fails here. The
          // step is tested first because BindTutorialContinue replaces the button's listeners.
          if (TutorialStepNow() == static_cast<int>(TutorialStep::NameStore) &&
              BindTutorialContinue(interact))
            Show(interact, true);
          // Leaves on every tutorial path, so the doors cannot be toggled from here during the
          // tutorial.
          return;
        }
        // The store's state is read when pressed: each press flips the doors.
        Bind(interact, [] {
          if (Recycling_Manager* store = Recycling_Manager::instance) store->ShopStatus(!store->isShopOpen);
        });
        Show(interact, true);
        return;
      case Effect::Crosshair:
        Show(crosshair, true);
        return;
    }
  }
}

}  // namespace game

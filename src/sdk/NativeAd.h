#pragma once
// The sandbox native-ad package's holder: the component on an interface card
// that fetches a native ad and draws it (the scene gives it the card's
// widgets).
//
//  Start        loads an ad by the profile's native.load step.
//  answer       the card's content is filled (headline, body, advertiser,
//               call to action) and shown, its placeholder hidden; then
//               loaded is raised and, as the ad makes its impression, paid
//               with the profile's AdMob-style value (micros, currency,
//               precision)
//  error        failed is raised with the step's code and message; the
//               placeholder stays
//  call to action pressed (a loaded ad): clicked is raised
// Every event is raised on the main thread; a holder destroyed before its
// answer comes raises nothing.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/Object.h"
#include "engine/ui/Button.h"
#include "sdk/Networks.h"
#include "sdk/Script.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace sdk {

class Sandbox;

struct NativeAdError {
  int code = 0;
  std::string message;
};

// The package's service side: the load script's cursor, shared by every
// holder of the run, and what was loaded.
class NativeAds {
 public:
  explicit NativeAds(Sandbox& sandbox) : sandbox_(sandbox) {}
  Answer NextLoad();
  int loads() const { return loads_; }

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
  int loads_ = 0;
};

class NativeAdHolder : public engine::Component {
 public:
  // The card (scene settings).
  engine::GameObject* content = nullptr;      // shown once an ad is in
  engine::GameObject* placeholder = nullptr;  // shown until then
  engine::Text* headline = nullptr;
  engine::Text* body = nullptr;
  engine::Text* advertiser = nullptr;
  engine::Button* callToAction = nullptr;

  engine::Event<const AdValue&> onPaid;
  engine::Event<const NativeAdError&> onFailed;
  engine::Event<> onLoaded;
  engine::Event<> onClicked;

  bool loaded() const { return loaded_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Fill();
  void Clicked();

  bool loaded_ = false;
  engine::Ref<engine::Button> bound_;  // the button the click listener is on
  engine::ListenerId clickListener_ = 0;
};

}  // namespace sdk

#pragma once
// Starts the platform's ANR watchdog ("ANRSupervisor": its static create,
// then start) when first ticked, and keeps its object across scene loads.
#include "engine/object/World.h"

namespace pkg {

class PreemptANRs : public engine::Component {
 public:
  void Start() override;
};

}  // namespace pkg

#include "engine/object/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextObjectId = 1;  // main thread only
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextObjectId++) {}

Object::~Object() { life_->alive = false; }

}  // namespace engine

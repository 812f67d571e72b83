#pragma once
// The static instance slot of a manager component. A component installs itself
// when it is created and clears the slot when it is destroyed, so each world
// (and each test) starts with an empty slot. Never cache an instance across
// frames: read the slot where it is needed.
namespace game {

template <class T>
void InstallSlot(T*& slot, T* self) {
  slot = self;
}

template <class T>
void ClearSlot(T*& slot, T* self) {
  if (slot == self) slot = nullptr;
}

}  // namespace game

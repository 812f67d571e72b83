#pragma once
// The window's keyboard and mouse as the controls read them.
//
// Contract:
//  1. One Input per world, on an object of the persistent scene that input()
//     makes on first use; it dies with its world, so every world (and test)
//     starts with no key held and no look motion.
//  2. The front end writes between frames: SetKey on key down and up,
//     AddLookDelta for each mouse motion that should turn the view.
//  3. A key stays held until it is released (or Reset).
//  4. The look delta gathers the motions given since the previous frame. It
//     is read in the Update phase and cleared in Input's LateUpdate, so each
//     motion turns the view in exactly one frame; motions given during a
//     frame's Update phase count for that frame.
// Main thread only, like the rest of the engine.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

enum class Key : std::uint8_t { W, A, S, D, Up, Down, Left, Right, Shift, Count };

class Input final : public Component {
 public:
  bool GetKey(Key k) const { return keys_[Index(k)]; }
  void SetKey(Key k, bool down) { keys_[Index(k)] = down; }
  void Hold(Key k) { SetKey(k, true); }
  void Release(Key k) { SetKey(k, false); }

  // Walking from the keys: x right (D, right arrow) minus left (A, left arrow),
  // y forward (W, up arrow) minus back (S, down arrow); a diagonal has unit
  // length, opposite keys cancel.
  Vec2 moveAxes() const;
  bool sprintHeld() const { return GetKey(Key::Shift); }

  // Mouse look in screen pixels, y up (a motion up is positive y).
  void AddLookDelta(Vec2 pixels) { lookDelta_ += pixels; }
  Vec2 lookDelta() const { return lookDelta_; }

  // Releases every key and drops the look motion (focus lost, tests).
  void Reset();

  void LateUpdate() override { lookDelta_ = Vec2(0, 0); }

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  Vec2 lookDelta_{0, 0};
};

// The current world's Input, made on first use (see contract 1); needs a current world.
Input& input();

}  // namespace engine

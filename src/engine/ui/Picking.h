#pragma once
// What the pointer is over, for the window and for random-input tests.
//
// Draw order is the hierarchy's depth-first order: a parent is drawn before
// its children, a later sibling after an earlier one, and root objects by
// their root canvas's sorting order, then in the order they were created
// (see Canvas.h); what is drawn later is on top. Whatever draws the widgets
// follows this order, so what a person sees on top is what a press reaches.
//
// A pointer target is a shown object with a Rect whose point lies inside its
// rectangle and inside every ScrollRect view above it, that is not under a
// group letting raycasts through, and that carries an enabled Button, Slider,
// InputField or raycast-target Image. The topmost target receives the
// pointer; its press goes to the nearest Button on it or its ancestors.
// Picking looks only at the world's list of shown, enabled widgets of those
// kinds (World::hitTestables), so a press costs what the screen shows, not
// what the scene holds.
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class World;
class GameObject;
class Button;

// The topmost pointer target at screenPoint, or null.
GameObject* PickTarget(const World& world, Vec2 screenPoint, Vec2 screenSize);
// The button that a press at screenPoint presses: the topmost target's
// nearest button if it is pressable now; null when nothing pressable is there
// (also when a non-pressable button or a blocking image covers it).
Button* PickButton(const World& world, Vec2 screenPoint, Vec2 screenSize);
// Every pressable button, in creation order (whether on screen or not).
std::vector<Button*> PressableButtons(const World& world);
// Whether a is drawn on top of b.
bool DrawnAbove(const GameObject& a, const GameObject& b);
// Whether go can receive the pointer where it is shown: it carries a target
// component (above) and no group above it lets raycasts through. Says
// nothing about a point: see PickTarget for the rect and the views.
bool IsPointerTarget(const GameObject& go);

}  // namespace engine

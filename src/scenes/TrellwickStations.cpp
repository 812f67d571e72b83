// The stations. Each is an object named <type><Id> with its Recycling_Mechine
// and its own collider (enabled while owned), and these children:
//   pos          where a customer stands, in front of the station (its +Z side)
//   Model        the owned look; collider tagged "machine" (enabled while
//                broken); children Body, Detail, then for the Treadmill
//                family the broken look "Broken" (child index 2), then the
//                parts hidden while a customer works (thingToOff); an Animator
//                for the types whose broken look is the "Used" state
//   Locked       the for-sale placeholder shown until the station is owned
//   RepairError  the broken indicator, hidden
// They are listed in the store's Machines in config order.
#include <string>

#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void BuildModel(TrellwickContext& ctx, engine::GameObject& station, Recycling_Mechine& m,
                const MachineTypeRow& look, bool owned) {
  const Vec3 s = look.size;
  engine::GameObject& model =
      ctx.Keep(Shapes::Point("Model", &station.transform(), {0, 0, 0}), station.name() + "/Model");
  model.tag("machine");
  Shapes::AddBoxCollider(model, s, {0, s.y / 2, 0}).enabled(false);
  Shapes::Box("Body", &model.transform(), {0, s.y * 0.35f, 0}, {s.x, s.y * 0.7f, s.z}, look.color);
  Shapes::Box("Detail", &model.transform(), {0, s.y * 0.85f, -s.z * 0.25f},
              {s.x * 0.6f, s.y * 0.3f, s.z * 0.5f}, Darker(look.color, 0.7f));
  if (look.broken == BrokenLook::ThirdChild) {
    engine::GameObject& broken = ctx.Keep(Shapes::Box("Broken", &model.transform(), {0, s.y * 0.5f, 0},
                                                      s * 1.02f, {0.15f, 0.12f, 0.1f, 1}, Solid::No, 8),
                                          station.name() + "/Broken");
    broken.SetActive(false);
  }
  if (look.broken == BrokenLook::Animator) model.AddComponent<engine::Animator>();
  const std::string propName(look.prop);
  engine::GameObject& prop = ctx.Keep(Shapes::Box(propName, &model.transform(), {0, s.y * 0.75f, s.z * 0.2f},
                                                  s * 0.3f, Darker(look.color, 1.3f)),
                                      station.name() + "/" + propName);
  m.thingToOff = {&prop};
  model.SetActive(owned);
  m.Model = &model;
}

}  // namespace

void TrellwickBuilder::Stations() {
  engine::Transform* parent = &ctx_.Keep(engine::CreateObject("Stations")).transform();
  for (const StationConfig& sc : ctx_.config.stations) {
    // Validated before building: the type name is known.
    const MachineType type = MachineTypeFromName(sc.type).value_or(MachineType::MetalMachine);
    const MachineTypeRow& look = *RowOf(type);
    const std::string name = std::string(Name(type)) + std::to_string(sc.Id);

    engine::GameObject& station = ctx_.Keep(Shapes::Point(name, parent, sc.position, sc.yaw));
    Shapes::AddBoxCollider(station, look.size, {0, look.size.y / 2, 0}).enabled(sc.owned);
    auto& m = station.AddComponent<Recycling_Mechine>();
    m.Id = sc.Id;
    m.type = type;
    m.isPurchased = sc.owned;
    m.PurchasePrice = sc.price;
    m.UiSprite = {std::string(Name(type)), look.color};

    m.pos = &ctx_.Keep(Shapes::Point("pos", &station.transform(), {0, 0, look.size.z / 2 + 0.7f}, 180),
                       name + "/pos")
                 .transform();
    BuildModel(ctx_, station, m, look, sc.owned);

    engine::GameObject& locked =
        ctx_.Keep(Shapes::Box("Locked", &station.transform(), {0, 0.03f, 0},
                              {look.size.x, 0.06f, look.size.z}, {0.95f, 0.8f, 0.15f, 1}),
                  name + "/Locked");
    Shapes::Box("ForSaleSign", &locked.transform(), {0, 0.9f, 0}, {0.8f, 0.5f, 0.05f},
                {0.95f, 0.95f, 0.9f, 1});
    locked.SetActive(!sc.owned);
    m.Locked = &locked;

    engine::GameObject& error =
        ctx_.Keep(Shapes::Box("RepairError", &station.transform(), {0, look.size.y + 0.6f, 0},
                              {0.4f, 0.4f, 0.4f}, Color::Red()),
                  name + "/RepairError");
    error.SetActive(false);
    m.RepairError = &error;

    ctx_.stations.push_back(&m);
  }
  ctx_.store->Machines = ctx_.stations;
}

}  // namespace game::scenes

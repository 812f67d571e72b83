/*
 * Follows the running store from frame to frame and turns the first rule it breaks into a message.
 * Check() drives it all: it settles which store is attached, refreshes the list of customers, then
 * runs the checks in a fixed order and puts the frame and game time before the first breach. Cash
 * changes arrive between those calls through a listener, which only adds them up and keeps the
 * first inconsistency for the next Check(). The later checks read the customer lists that
 * TrackCustomers() rebuilds, so it has to run before them.
 */
#include "scenario/StoreInvariants.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/nav/NavMeshAgent.h"
#include "engine/object/World.h"
#include "player/GarbageHandler.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"

namespace scenario_test {

using game::CashCounterManager;
using game::Customer;
using game::Recycling_Manager;
using game::Recycling_Mechine;

namespace {

// Height is ignored, so a marker above or below the floor still matches: (0, 0, 0) and (0.3, 2,
// 0.4) are 0.5 apart.
float Flat(const engine::Vec3& a, const engine::Vec3& b) {
  return glm::distance(engine::Vec2{a.x, a.z}, engine::Vec2{b.x, b.z});
}

// Where a customer stands to use the station (as the customer walks there).
engine::Vec3 StandingPlace(const Recycling_Mechine& m) {
  return m.pos ? m.pos->position() : m.transform().position();
}

std::string Name(const Recycling_Mechine& m) {
  std::ostringstream s;
  s << m.gameObject().name() << " (type " << static_cast<int>(m.type) << ", id " << m.Id << ")";
  return s.str();
}

std::string Money(double v) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  s << v;
  return s.str();
}

// Compares addresses and never dereferences `c`, so it can be asked about a pointer whose customer
// is already destroyed.
bool Contains(const std::vector<Customer*>& list, const Customer* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

StoreInvariants::StoreInvariants(engine::World& world) : world_(world) {}

// The listener captures `this`, so a store that outlives the checker must not keep it. After
// Detach() the reference is empty and nothing is removed twice.
StoreInvariants::~StoreInvariants() {
  // Only the listener: the world (and the cash with it) may be gone already.
  if (Recycling_Manager* store = store_.get()) store->onCashChanged.RemoveListener(ledger_);
}

void StoreInvariants::Attach(Recycling_Manager& store) {
  store_ = engine::Ref<Recycling_Manager>(store);
  ledger_ = store.onCashChanged.AddListener([this](float o, float n) { OnCash(o, n); });
  // The baseline for this store: CheckCash() expects this amount plus `changes_`, so the sum
  // restarts at 0 together with it.
  cashAtAttach_ = Recycling_Manager::Cash();
  lastNew_ = cashAtAttach_;
  changes_ = 0;
  // Stations stand where the scene put them: their places are read once.
  places_.clear();
  for (Recycling_Mechine* m : store.Machines)
    if (m) places_.emplace_back(m, StandingPlace(*m));
  // A new store starts as open, even if the last one went away during its closing.
  closedAt_ = -1;
  closingCounted_ = false;
  attached_ = true;
  ++stats_.attachments;
}

void StoreInvariants::Detach() {
  if (!attached_) return;
  if (Recycling_Manager* store = store_.get()) store->onCashChanged.RemoveListener(ledger_);
  store_.reset();
  attached_ = false;
  detachedOnce_ = true;
  // Cash can be read without a store; the next attachment is compared with this amount.
  cashAtDetach_ = Recycling_Manager::Cash();
}

void StoreInvariants::OnCash(float oldCash, float newCash) {
  ++stats_.cashChanges;
  // The text is built here because `lastNew_` is overwritten below. After 100 to 110, an event
  // from 112 to 120 starts 2 off and is kept as the breach; later ones do not replace it.
  if (eventBreach_.empty() && std::abs(static_cast<double>(oldCash) - lastNew_) > kCashTolerance)
    eventBreach_ = "a cash change starts from " + Money(oldCash) + " but the previous one ended at " +
                   Money(lastNew_) + " (event " + std::to_string(stats_.cashChanges) + ")";
  changes_ += static_cast<double>(newCash) - static_cast<double>(oldCash);
  lastNew_ = newCash;
}

std::string StoreInvariants::Where() const {
  std::ostringstream s;
  s << "frame " << world_.time().frameCount() << " (game time " << world_.time().time() << " s): ";
  return s.str();
}

std::string StoreInvariants::Check() {
  Recycling_Manager* now = Recycling_Manager::instance;
  // Covers both a store that was destroyed and one replaced since the last call; in the second
  // case this call detaches and attaches again.
  if (attached_ && (!store_ || store_.get() != now)) Detach();
  if (!attached_ && now) {
    // Before the first attachment there is no earlier amount, so the current cash is compared with
    // itself.
    const double before = detachedOnce_ ? cashAtDetach_ : Recycling_Manager::Cash();
    Attach(*now);
    if (std::abs(cashAtAttach_ - before) > kCashTolerance)
      return Where() + "the cash changed while no store existed: " + Money(before) +
             " when the last store went, " + Money(cashAtAttach_) + " when this one came";
  }
  if (!attached_) return {};
  ++stats_.frames;
  TrackCustomers();
  if (std::string b = CheckCash(); !b.empty()) return Where() + b;
  if (std::string b = CheckLists(); !b.empty()) return Where() + b;
  if (std::string b = CheckClaims(); !b.empty()) return Where() + b;
  if (std::string b = CheckHygiene(); !b.empty()) return Where() + b;
  if (std::string b = CheckLeaving(); !b.empty()) return Where() + b;
  return {};
}

std::string StoreInvariants::CheckCash() const {
  // Never cleared: once the chain of events broke, each later check with a store attached reports
  // it again.
  if (!eventBreach_.empty()) return eventBreach_;
  const double cash = Recycling_Manager::Cash();
  const double expected = cashAtAttach_ + changes_;
  // The allowed gap grows with the balance: 0.001 up to an expected 1, but 2 at 2000. The negated
  // comparison also reports NaN, which a plain "greater than" would let through.
  if (!(std::abs(cash - expected) <= kCashTolerance * std::max(1.0, std::abs(expected))))
    return "the cash is " + Money(cash) + " but " + Money(cashAtAttach_) + " at attachment plus " +
           Money(changes_) + " of recorded changes is " + Money(expected);
  return {};
}

// The registry lists components in creation order and ids grow with
// creation, so the components made since the last frame are the ones at its
// end with ids above the newest seen: a frame looks only at those (the whole
// registry is thousands long and this runs every frame).
void StoreInvariants::TrackCustomers() {
  const std::vector<engine::Component*>& registry = world_.componentRegistry();
  std::uint64_t newest = scannedUpTo_;
  const double t = world_.time().time();
  for (std::size_t i = registry.size(); i-- > 0;) {
    engine::Component* c = registry[i];
    if (!c) continue;
    // Compared with the old mark, while `newest` collects the new one; moving the mark inside the
    // loop would end the scan after one component. With the mark at 6 and ids 5, 6, 8, 9, it reads
    // 9 and 8 and stops at 6.
    if (c->instanceId() <= scannedUpTo_) break;
    newest = std::max(newest, c->instanceId());
    if (auto* customer = dynamic_cast<Customer*>(c)) {
      seen_.push_back({engine::Ref<Customer>(customer), t, -1});
      ++stats_.customersSeen;
    }
  }
  scannedUpTo_ = newest;

  // Destroyed customers go first, so the raw pointers put into `live_` below are valid for this
  // frame's checks.
  std::erase_if(seen_, [](const Seen& s) { return !s.customer; });
  live_.clear();
  for (Seen& s : seen_) {
    Customer* c = s.customer.get();
    live_.push_back(c);
    if (s.leftAt < 0 && c->hasLeft()) s.leftAt = t;
  }
}

bool StoreInvariants::Live(const Customer* c) const { return c && Contains(live_, c); }

std::string StoreInvariants::CheckLists() {
  const Recycling_Manager& store = *store_;
  for (const Customer* c : store.CustomersSpawned) {
    // Must come before hasLeft(), which would read a destroyed customer.
    if (!Live(c)) return "the store lists a customer that no longer exists";
    if (c->hasLeft()) return "the store lists " + c->gameObject().name() + ", who has started to leave";
  }
  stats_.mostInChangingLine = std::max(stats_.mostInChangingLine, store.ChangingQueue.size());
  auto inStore = [&](const Customer* c, const char* line) -> std::string {
    if (!Live(c)) return std::string("the ") + line + " holds a customer that no longer exists";
    if (c->hasLeft())
      return std::string("the ") + line + " holds " + c->gameObject().name() + ", who has left";
    if (!Contains(store.CustomersSpawned, c))
      return std::string("the ") + line + " holds " + c->gameObject().name() +
             ", who is not in the store's list";
    return {};
  };
  for (const Customer* c : store.ChangingQueue)
    if (std::string b = inStore(c, "changing-room line"); !b.empty()) return b;
  if (const CashCounterManager* counter = CashCounterManager::Instance)
    for (const Customer* c : counter->CustomerQueue)
      if (std::string b = inStore(c, "counter line"); !b.empty()) return b;
  return {};
}

// The machine in use wins over the destination. Otherwise the first place in the list within the
// radius is taken, not the nearest one.
Recycling_Mechine* StoreInvariants::ClaimOf(const Customer& c) const {
  if (c.currentMach) return c.currentMach;
  const auto* agent = c.GetComponent<engine::NavMeshAgent>();
  const engine::Vec3 target =
      agent && agent->isActiveAndEnabled() ? agent->destination() : c.transform().position();
  for (const auto& [m, place] : places_)
    if (Flat(place, target) < kClaimRadius) return m;
  return nullptr;
}

std::string StoreInvariants::CheckClaims() {
  const Recycling_Manager& store = *store_;
  claims_.clear();
  for (const Customer* c : live_) {
    // A leaver stays in the yard for some seconds and may still stand at a station that the next
    // customer has taken.
    if (c->hasLeft()) continue;
    Recycling_Mechine* m = ClaimOf(*c);
    if (!m) continue;
    ++stats_.claimFrames;
    // The first claimant has already passed the owned and occupied checks below, so a shared
    // station without its flag is reported for the flag instead.
    if (std::find(claims_.begin(), claims_.end(), m) != claims_.end())
      return Name(*m) + " is claimed by two customers (" + c->gameObject().name() + " and another)";
    claims_.push_back(m);
    if (!m->isPurchased) return c->gameObject().name() + " uses " + Name(*m) + ", which is not owned";
    // The send-home frees every station at once, also those of customers
    // sent home later in the same frame: from the closing on only the single
    // claim is checked.
    if (!store.GymTimeEnded && !m->isOccupied)
      return c->gameObject().name() + " uses " + Name(*m) + ", which is not flagged occupied";
  }
  return {};
}

std::string StoreInvariants::CheckHygiene() const {
  const game::GarbageHandler* mess = game::GarbageHandler::Instance;
  if (!mess) return {};
  const float fill = mess->Fill(), saved = mess->garbageValue();
  // Written as a negated range so that NaN fails too.
  if (!(fill >= 0.f && fill <= 1.f)) return "the hygiene meter reads " + std::to_string(fill);
  if (!(saved >= 0.f && saved <= 1.f)) return "the saved hygiene level is " + std::to_string(saved);
  return {};
}

std::string StoreInvariants::CheckLeaving() {
  const Recycling_Manager& store = *store_;
  const double t = world_.time().time();
  for (const Seen& s : seen_) {
    const Customer* c = s.customer.get();
    if (c && s.leftAt >= 0 && t - s.leftAt > kGraceSeconds)
      return c->gameObject().name() + " started to leave at " + std::to_string(s.leftAt) +
             " s and is still in the yard";
  }

  if (!store.GymTimeEnded) {
    // Reopening clears both, so the next closing gets its own start time and its own count.
    closedAt_ = -1;
    closingCounted_ = false;
    return {};
  }
  if (closedAt_ < 0) {
    closedAt_ = t;
    ++stats_.closingsSeen;
  }
  for (const Seen& s : seen_) {
    const Customer* c = s.customer.get();
    // With the closing at 100 s, a customer seen since 90 is due out by 111, one first seen at 104
    // by 115.
    const double due = std::max(closedAt_, s.firstSeen) + kGraceSeconds;
    if (c && t > due)
      return c->gameObject().name() + " is still in the yard " + std::to_string(t - closedAt_) +
             " s after the closing (store list: " + std::to_string(store.CustomersSpawned.size()) + ")";
  }
  // Everyone the store lists is a live customer (CheckLists), so with every
  // customer gone the list is empty too.
  if (t - closedAt_ > kGraceSeconds && !closingCounted_) {
    // Reached only if no customer was overdue in the loop above; the flag keeps later frames from
    // counting the same closing again.
    closingCounted_ = true;
    ++stats_.closingsVerified;
  }
  return {};
}

}  // namespace scenario_test

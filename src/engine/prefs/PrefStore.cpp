#include "engine/prefs/PrefStore.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "engine/log/Log.h"

namespace engine {

bool PrefValue::operator==(const PrefValue& o) const {
  if (type != o.type) return false;
  switch (type) {
    case Type::Int:
      return i == o.i;
    case Type::Float:
      return std::bit_cast<std::uint32_t>(f) == std::bit_cast<std::uint32_t>(o.f);
    case Type::String:
      return s == o.s;
  }
  return false;
}

void MemoryPrefBackend::Load(const std::function<void(std::string, PrefValue)>& out) {
  for (const auto& [k, v] : *table_) out(k, v);
}

std::optional<std::string> MemoryPrefBackend::Commit(const PrefBatch& batch) {
  if (batch.deleteAll) table_->clear();
  for (const auto& c : batch.changes) {
    if (c.value)
      (*table_)[c.key] = *c.value;
    else
      table_->erase(c.key);
  }
  ++commits_;
  return std::nullopt;
}

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryPrefBackend>()) {
  backend_->Load([this](std::string key, PrefValue v) {
    auto [it, added] = entries_.insert_or_assign(std::move(key), Entry{std::move(v), true, false});
    if (added) ++size_;
  });
  // Started last: from here on only the writer thread touches the backend.
  if (backend_->asynchronous()) writer_ = std::thread([this] { WriterLoop(); });
}

PrefStore::~PrefStore() { Close(); }

PrefStore::Node* PrefStore::FindNode(std::string_view key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &*it;
}

const PrefValue* PrefStore::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() || !it->second.present ? nullptr : &it->second.value;
}

void PrefStore::Report(std::string_view key, const PrefValue& stored, std::string_view wanted) const {
  if (!reported_.emplace(key).second) return;
  if (!problemSink_) return;
  std::string held;
  switch (stored.type) {
    case PrefValue::Type::Int:
      held = Str("the number ", stored.i);
      break;
    case PrefValue::Type::Float:
      held = Str("the number ", stored.f);
      break;
    case PrefValue::Type::String:
      held = Str("the text \"", Printable(stored.s, 40), "\"");
      break;
  }
  problemSink_(Str("saved \"", Printable(key), "\" holds ", held, ", not ", wanted,
                   "; its default is used, and the saved value is kept until the game writes it"));
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  if (v->type == PrefValue::Type::Int) return v->i;
  if (v->type == PrefValue::Type::Float && std::isfinite(v->f) && std::trunc(v->f) == v->f) {
    // Both bounds are powers of two, so the comparisons are exact.
    if (v->f >= 2147483648.f) return std::numeric_limits<int>::max();
    if (v->f < -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v->f);
  }
  Report(key, *v, "a whole number");
  return defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const PrefValue* v = Find(key);
  if (!v) return defaultValue;
  if (v->type == PrefValue::Type::Float) return v->f;
  if (v->type == PrefValue::Type::Int) return static_cast<float>(v->i);
  Report(key, *v, "a number");
  return defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const PrefValue* v = Find(key);
  if (v && v->type == PrefValue::Type::String) return v->s;
  if (v) Report(key, *v, "a text");
  return std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present;
}

void PrefStore::ForEachKey(std::string_view prefix,
                           const std::function<void(std::string_view, const PrefValue&)>& fn) const {
  for (const auto& [key, entry] : entries_)
    if (entry.present && std::string_view(key).starts_with(prefix)) fn(key, entry.value);
}

void PrefStore::MarkDirty(Node& node) {
  if (node.second.dirty) return;
  node.second.dirty = true;
  dirty_.push_back(&node);
}

void PrefStore::Put(std::string_view key, PrefValue v) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(v), true, false}).first;
    ++size_;
  } else {
    Entry& e = it->second;
    if (e.present && e.value == v) return;  // unchanged: nothing to write
    if (!e.present) {
      e.present = true;
      ++size_;
    }
    e.value = std::move(v);
  }
  MarkDirty(*it);
}

// The three setters update a live value of the same type in place, so that the
// clock's writes of every frame neither allocate nor rehash.
void PrefStore::SetInt(std::string_view key, int value) {
  Node* n = FindNode(key);
  if (n && n->second.present && n->second.value.type == PrefValue::Type::Int) {
    if (n->second.value.i == value) return;
    n->second.value.i = value;
    MarkDirty(*n);
    return;
  }
  Put(key, PrefValue::Int(value));
}

void PrefStore::SetFloat(std::string_view key, float value) {
  Node* n = FindNode(key);
  if (n && n->second.present && n->second.value.type == PrefValue::Type::Float) {
    // Bit patterns, so that a NaN or a change of the sign of zero is kept.
    if (std::bit_cast<std::uint32_t>(n->second.value.f) == std::bit_cast<std::uint32_t>(value)) return;
    n->second.value.f = value;
    MarkDirty(*n);
    return;
  }
  Put(key, PrefValue::Float(value));
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  Node* n = FindNode(key);
  if (n && n->second.present && n->second.value.type == PrefValue::Type::String) {
    if (n->second.value.s == value) return;
    n->second.value.s.assign(value);
    MarkDirty(*n);
    return;
  }
  Put(key, PrefValue::String(std::string(value)));
}

void PrefStore::DeleteKey(std::string_view key) {
  Node* n = FindNode(key);
  if (!n || !n->second.present) return;
  n->second.present = false;
  --size_;
  MarkDirty(*n);
}

void PrefStore::DeleteAll() {
  dirty_.clear();  // before the nodes it points at go
  entries_.clear();
  size_ = 0;
  deleteAll_ = true;
}

void PrefStore::Tick(double realNow) {
  lastTick_ = realNow;
  if (handedOver_ > settled_.load(std::memory_order_acquire) && realNow - handedAt_ >= maxLag_)
    WaitForWriter();
  if (hasFailures_.load(std::memory_order_acquire)) TakeBackFailures();
  if (!isDirty()) return;
  if (!timing_) {
    timing_ = true;
    dirtySince_ = realNow;
  }
  if (realNow - dirtySince_ < flushInterval_) return;
  Flush();
}

PrefBatch PrefStore::TakeSpare() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  PrefBatch b = std::move(spare_.back());
  spare_.pop_back();
  return b;
}

void PrefStore::Flush() {
  if (hasFailures_.load(std::memory_order_acquire)) TakeBackFailures();
  timing_ = false;
  if (!isDirty()) return;
  // A recycled batch keeps the capacity of its vector and strings: a steady
  // stream of flushes of the same keys copies without allocating.
  PrefBatch batch = TakeSpare();
  batch.deleteAll = deleteAll_;
  batch.sequence = ++sequence_;
  batch.changes.resize(dirty_.size());
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    Node& n = *dirty_[i];
    PrefChange& c = batch.changes[i];
    c.key.assign(n.first);
    if (!n.second.present)
      c.value.reset();
    else if (c.value)
      *c.value = n.second.value;
    else
      c.value = n.second.value;
    n.second.dirty = false;
  }
  for (Node* n : dirty_)
    if (!n->second.present) entries_.erase(entries_.find(n->first));
  dirty_.clear();
  deleteAll_ = false;
  ++flushes_;
  Submit(std::move(batch));
}

std::optional<std::string> PrefStore::CommitGuarded(const PrefBatch& batch) {
  try {
    return backend_->Commit(batch);
  } catch (const std::exception& e) {
    return Str("cannot write the save to ", backend_->describe(), ": ", e.what());
  } catch (...) {
    return Str("cannot write the save to ", backend_->describe(), ": unknown failure");
  }
}

void PrefStore::RecordResult(PrefBatch& batch, std::optional<std::string> error) {
  settled_.store(batch.sequence, std::memory_order_release);
  if (error) {
    lastError_ = std::move(error);
    hasError_.store(true, std::memory_order_release);
    clearErrorFrom_ = std::numeric_limits<std::uint64_t>::max();
    failed_.push_back(std::move(batch));
    hasFailures_.store(true, std::memory_order_release);
    return;
  }
  if (batch.sequence >= clearErrorFrom_) {
    lastError_.reset();
    hasError_.store(false, std::memory_order_release);
  }
  spare_.push_back(std::move(batch));
}

void PrefStore::Merge(PrefBatch& into, PrefBatch& later) {
  into.sequence = later.sequence;
  if (later.deleteAll) {
    // Everything before a DeleteAll is void.
    into.deleteAll = true;
    into.changes.swap(later.changes);
    return;
  }
  // Reserved first: the index's views point into the earlier changes' keys,
  // which must not move while the later ones are added.
  into.changes.reserve(into.changes.size() + later.changes.size());
  std::unordered_map<std::string_view, std::size_t> at;  // keys are unique within a batch
  at.reserve(into.changes.size());
  for (std::size_t i = 0; i < into.changes.size(); ++i) at.emplace(into.changes[i].key, i);
  const std::size_t earlier = into.changes.size();
  for (PrefChange& c : later.changes) {
    if (auto it = at.find(c.key); it != at.end() && it->second < earlier)
      into.changes[it->second].value = std::move(c.value);
    else
      into.changes.push_back(std::move(c));
  }
}

void PrefStore::Submit(PrefBatch batch) {
  if (!writer_.joinable()) {
    // No writer (a synchronous backend, or after Close): commit here.
    std::optional<std::string> error = CommitGuarded(batch);
    {
      std::lock_guard lock(mutex_);
      RecordResult(batch, std::move(error));
    }
    if (hasFailures_.load(std::memory_order_acquire)) TakeBackFailures();
    return;
  }
  const bool wasSettled = handedOver_ <= settled_.load(std::memory_order_acquire);
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
      pending_.push_back(std::move(batch));
    } else {
      // The writer has not taken the last one yet: one batch of both.
      Merge(pending_.back(), batch);
      batch.changes.clear();
      spare_.push_back(std::move(batch));
    }
    handedOver_ = pending_.back().sequence;
  }
  if (wasSettled) handedAt_ = lastTick_;
  wake_.notify_one();
}

void PrefStore::WaitForWriter() {
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

void PrefStore::WaitForHandedOver() {
  const auto settled = [this] { return settled_.load(std::memory_order_acquire) >= handedOver_; };
  // A commit takes tens of microseconds: yielding to the writer for a while
  // spares both threads a sleep and a wake-up.
  for (int i = 0; i < 1000 && !settled(); ++i) std::this_thread::yield();
  if (settled()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, settled);
}

void PrefStore::Remark(const PrefBatch& failed) {
  if (failed.deleteAll) {
    // The backend may still hold keys deleted since; batches committed after
    // the failed one only wrote their own keys. Clear and rewrite everything.
    deleteAll_ = true;
    for (Node& n : entries_)
      if (n.second.present) MarkDirty(n);
  }
  for (const PrefChange& c : failed.changes) {
    auto it = entries_.find(c.key);
    // Gone from memory: it was deleted and its tombstone already handed over;
    // the deletion must go out again.
    if (it == entries_.end()) it = entries_.emplace(c.key, Entry{PrefValue{}, false, false}).first;
    MarkDirty(*it);
  }
}

void PrefStore::TakeBackFailures() {
  {
    std::lock_guard lock(mutex_);
    failedScratch_.swap(failed_);
    hasFailures_.store(false, std::memory_order_relaxed);
  }
  for (const PrefBatch& b : failedScratch_) Remark(b);
  std::lock_guard lock(mutex_);
  for (PrefBatch& b : failedScratch_) spare_.push_back(std::move(b));
  failedScratch_.clear();
  clearErrorFrom_ = sequence_ + 1;  // the next flush carries every key taken back
}

void PrefStore::WriterLoop() {
  std::vector<PrefBatch> work;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, and every batch is committed
      work.swap(pending_);
      busy_ = true;
    }
    for (PrefBatch& b : work) {
      std::optional<std::string> error = CommitGuarded(b);
      std::lock_guard lock(mutex_);
      RecordResult(b, std::move(error));
    }
    {
      std::lock_guard lock(mutex_);
      work.clear();
      busy_ = false;
    }
    idle_.notify_all();
  }
}

void PrefStore::WaitIdle() {
  Flush();
  WaitForWriter();
  if (hasFailures_.load(std::memory_order_acquire)) TakeBackFailures();
}

void PrefStore::Close() {
  if (closed_) return;
  closed_ = true;
  WaitIdle();
  if (isDirty()) WaitIdle();  // keys of a failed batch: one more try before quitting
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
}

std::optional<std::string> PrefStore::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

}  // namespace engine

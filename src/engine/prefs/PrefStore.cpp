#include "engine/prefs/PrefStore.h"

#include <bit>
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

const PrefValue* PrefStore::Find(std::string_view key, PrefValue::Type type) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present || it->second.value.type != type) return nullptr;
  return &it->second.value;
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  const PrefValue* v = Find(key, PrefValue::Type::Int);
  return v ? v->i : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const PrefValue* v = Find(key, PrefValue::Type::Float);
  return v ? v->f : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const PrefValue* v = Find(key, PrefValue::Type::String);
  return v ? v->s : std::string(defaultValue);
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
  if (error) {
    lastError_ = std::move(error);
    clearErrorFrom_ = std::numeric_limits<std::uint64_t>::max();
    failed_.push_back(std::move(batch));
    hasFailures_.store(true, std::memory_order_release);
    return;
  }
  if (batch.sequence >= clearErrorFrom_) lastError_.reset();
  spare_.push_back(std::move(batch));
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
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(batch));
  }
  wake_.notify_one();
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
  if (writer_.joinable()) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
  }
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

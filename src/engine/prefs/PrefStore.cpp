#include "engine/prefs/PrefStore.h"

#include <cmath>

namespace engine {

void MemoryPrefBackend::Load(const std::function<void(std::string, PrefValue)>& out) {
  for (const auto& [k, v] : *table_) out(k, v);
}

void MemoryPrefBackend::Commit(const PrefBatch& batch) {
  if (batch.deleteAll) table_->clear();
  for (const auto& c : batch.changes) {
    if (c.value)
      (*table_)[c.key] = *c.value;
    else
      table_->erase(c.key);
  }
  ++commits_;
}

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryPrefBackend>()) {
  backend_->Load([this](std::string key, PrefValue v) { values_.insert_or_assign(std::move(key), std::move(v)); });
  if (backend_->asynchronous()) writer_ = std::thread([this] { WriterLoop(); });
}

PrefStore::~PrefStore() { Close(); }

const PrefValue* PrefStore::Find(std::string_view key, PrefValue::Type type) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != type) return nullptr;
  return &it->second;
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

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::MarkDirty(std::string_view key) {
  auto it = dirty_.find(key);
  if (it == dirty_.end()) dirty_.emplace(std::string(key), true);
}

void PrefStore::Put(std::string_view key, PrefValue v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(v));
  } else {
    if (it->second == v) return;  // unchanged: nothing to write
    it->second = std::move(v);
  }
  MarkDirty(key);
}

void PrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.type == PrefValue::Type::Int) {
    if (it->second.i == value) return;
    it->second.i = value;
    MarkDirty(key);
    return;
  }
  Put(key, PrefValue::Int(value));
}

void PrefStore::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.type == PrefValue::Type::Float) {
    // Compare bit patterns so that NaN writes are not lost.
    if (it->second.f == value && std::signbit(it->second.f) == std::signbit(value)) return;
    it->second.f = value;
    MarkDirty(key);
    return;
  }
  Put(key, PrefValue::Float(value));
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  Put(key, PrefValue::String(std::string(value)));
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkDirty(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  deleteAll_ = true;
}

void PrefStore::Tick(double realNow) {
  if (dirty_.empty() && !deleteAll_) {
    return;
  }
  if (realNow - lastFlush_ < flushInterval_) return;
  lastFlush_ = realNow;
  Flush();
}

void PrefStore::Flush() {
  if (dirty_.empty() && !deleteAll_) return;
  PrefBatch batch;
  batch.deleteAll = deleteAll_;
  batch.sequence = ++sequence_;
  batch.changes.reserve(dirty_.size());
  for (auto& [key, _] : dirty_) {
    auto it = values_.find(key);
    if (it == values_.end())
      batch.changes.push_back({key, std::nullopt});
    else
      batch.changes.push_back({key, it->second});
  }
  dirty_.clear();
  deleteAll_ = false;
  ++flushes_;
  Submit(std::move(batch));
}

void PrefStore::Submit(PrefBatch batch) {
  if (!writer_.joinable()) {
    backend_->Commit(batch);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(batch));
  }
  wake_.notify_one();
}

void PrefStore::WriterLoop() {
  for (;;) {
    PrefBatch batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) {
        if (stopping_) return;
        continue;
      }
      batch = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    backend_->Commit(batch);
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

void PrefStore::WaitIdle() {
  Flush();
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void PrefStore::Close() {
  if (closed_) return;
  closed_ = true;
  Flush();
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
  return backend_->lastError();
}

}  // namespace engine

#pragma once
// Shared helpers of the preference store tests: a temporary folder, a
// scripted asynchronous backend, file helpers and a forked writer.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "support/TempDir.h"

namespace prefs_test {

namespace fs = std::filesystem;

using testing_support::TempDir;

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs body in a forked child that then ends with _exit(body's result). To
// die as if killed, with its store still open, body calls _exit itself.
template <class F>
pid_t ForkChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

inline int WaitExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An asynchronous backend whose commits a test can hold back and make fail.
// Its state is shared, since the store owns the backend.
class ScriptedBackend final : public engine::PrefBackend {
 public:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    engine::MemoryPrefBackend::Table table;
    std::vector<engine::PrefBatch> committed;  // in commit order
    int attempts = 0;
    bool gateOpen = true;
    bool inCommit = false;
    bool gateTimedOut = false;  // a commit waited longer than a test could mean
    int failNext = 0;
    bool throwInstead = false;

    void CloseGate() {
      std::lock_guard l(m);
      gateOpen = false;
    }
    void OpenGate() {
      {
        std::lock_guard l(m);
        gateOpen = true;
      }
      cv.notify_all();
    }
    // Waits (bounded) until pred holds under the lock; false when it never did.
    template <class P>
    bool WaitFor(P pred) {
      std::unique_lock l(m);
      return cv.wait_for(l, std::chrono::seconds(5), [&] { return pred(*this); });
    }
  };

  explicit ScriptedBackend(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void Load(const std::function<void(std::string, engine::PrefValue)>& out) override {
    std::lock_guard l(state_->m);
    for (const auto& [k, v] : state_->table) out(k, v);
  }
  std::optional<std::string> Commit(const engine::PrefBatch& batch) override {
    std::unique_lock l(state_->m);
    ++state_->attempts;
    state_->inCommit = true;
    state_->cv.notify_all();
    // The timeout only keeps a broken store from hanging the suite.
    if (!state_->cv.wait_for(l, std::chrono::seconds(5), [&] { return state_->gateOpen; }))
      state_->gateTimedOut = true;
    state_->inCommit = false;
    state_->cv.notify_all();  // waiters run once the lock is released, after the outcome below
    if (state_->failNext > 0) {
      --state_->failNext;
      if (state_->throwInstead) throw std::runtime_error("disk on fire");
      return std::string("disk full");
    }
    engine::MemoryPrefBackend mirror(std::make_shared<engine::MemoryPrefBackend::Table>(state_->table));
    mirror.Commit(batch);
    state_->table = *mirror.table();
    state_->committed.push_back(batch);
    return std::nullopt;
  }
  bool asynchronous() const override { return true; }
  std::string describe() const override { return "scripted"; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace prefs_test

#include "engine/platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/object/World.h"

extern char** environ;

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Why the link is refused, or empty when it is acceptable.
std::string_view LinkProblem(std::string_view link) {
  if (link.empty()) return "the link is empty";
  if (link.size() > Application::kMaxLinkLength) return "the link is longer than 2048 characters";
  if (link.front() == '-') return "the link starts with '-'";
  for (const char ch : link) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7f) return "the link holds a control character";
  }
  std::size_t rest = 0;
  if (StartsWithNoCase(link, "https://"))
    rest = 8;
  else if (StartsWithNoCase(link, "http://"))
    rest = 7;
  else
    return "only http and https links are opened";
  if (link.size() == rest) return "the link has nothing after its scheme";
  return {};
}

// The start of a link for a log line, with anything unprintable replaced, so
// a hostile link cannot forge log lines.
std::string LogSafe(std::string_view link) {
  constexpr std::size_t kShown = 80;
  std::string out;
  for (std::size_t i = 0; i < link.size() && i < kShown; ++i) {
    const auto b = static_cast<unsigned char>(link[i]);
    out.push_back(b < 0x20 || b == 0x7f ? '?' : link[i]);
  }
  if (link.size() > kShown) out += "...";
  return out;
}

}  // namespace

Application::Application() : version_(JY_VERSION) {}

Application::~Application() { ReapOpeners(); }

void Application::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  onFocusChanged.Invoke(focused);
}

void Application::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  onPause.Invoke(paused);
}

bool Application::OpenURL(std::string_view link) {
  ReapOpeners();
  if (const std::string_view problem = LinkProblem(link); !problem.empty()) {
    log().Error(Str("OpenURL refused \"", LogSafe(link), "\": ", problem));
    return false;
  }
  openedLinks_.emplace_back(link);
  if (useDesktopOpener_) StartOpener(openedLinks_.back());
  return true;
}

void Application::StartOpener(const std::string& link) {
  // posix_spawnp takes non-const argument strings; it does not modify them.
  std::string program = opener_;
  std::string argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The opener (and the browser it starts) gets no input from us and none of
  // our open files, such as the save store.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log().Error(Str("OpenURL could not start ", opener_, ": ", std::strerror(rc)));
    return;
  }
  openers_.push_back(pid);
}

void Application::ReapOpeners() {
  std::erase_if(openers_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace engine

/*
 * Runs a Dear ImGui window over the game through the SDL2 and OpenGL 3 backends. Init must succeed
 * before Process or Draw does anything, and both also stay idle while the overlay is hidden.
 * Events go through Process, and Draw then builds the whole window anew from the facts it is
 * handed.
 */
#include "window/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace window {

DebugOverlay::~DebugOverlay() {
  if (!ready_) return;
  // The backends go before the context, because they keep their state in it.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DebugOverlay::Init(SDL_Window* window, void* glContext) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
  ImGui::StyleColorsDark();
  ready_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext) && ImGui_ImplOpenGL3_Init("#version 330 core");
  return ready_;
}

bool DebugOverlay::Process(const SDL_Event& e) {
  if (!ready_ || !shown_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  // ImGui works these flags out in NewFrame, so they reflect the last frame drawn.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    // Other events, such as window changes, reach ImGui and still go on to the game.
    default:
      return false;
  }
}

void DebugOverlay::Draw(const OverlayFacts& f) {
  if (!ready_ || !shown_) return;
  // The backends go first: they supply the display size, time and input that ImGui::NewFrame
  // reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Applies only on the window's first appearance, so it can be dragged afterwards.
  ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.8f);
  ImGui::Begin("Debug (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::Text("%.0f fps, frame %.2f ms", f.fps, f.frame);
  if (ImGui::BeginTable("phases", 2)) {
    const struct {
      const char* name;
      double ms;
    } rows[] = {{"world step", f.step}, {"render list", f.renderList}, {"UI list", f.uiList},
                {"3D draw", f.draw3d},  {"UI draw", f.drawUi},         {"swap", f.swap}};
    for (const auto& r : rows) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(r.name);
      ImGui::TableNextColumn();
      ImGui::Text("%6.2f ms", r.ms);
    }
    // EndTable belongs inside the branch, while End below must be called whatever Begin returns.
    ImGui::EndTable();
  }
  ImGui::Separator();
  ImGui::Text("time scale %.2f", static_cast<double>(f.timeScale));
  ImGui::Text("scene %s, camera %s", f.scene.c_str(), f.camera.c_str());
  ImGui::Text("%zu shapes, %zu widgets, %zu puffs, %d draws%s", f.instances, f.widgets, f.puffs, f.drawCalls,
              f.shadows ? ", sun shadows" : "");
  ImGui::Text("sound queued %.0f ms", f.audioQueued * 1000.0);
  if (f.bot) ImGui::Text("scripted player: %s", f.botTask.empty() ? "(deciding)" : f.botTask.c_str());
  ImGui::Separator();
  // Unformatted, so a percent sign in the text is not read as a format.
  ImGui::TextUnformatted(f.device.c_str());
  ImGui::Separator();
  if (f.notifications.empty()) ImGui::TextUnformatted("no notification scheduled");
  for (const std::string& n : f.notifications) ImGui::TextUnformatted(n.c_str());
  ImGui::TextUnformatted("F7: the rate-us dialog (at the configured level), F8: the tracking explanation");
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace window

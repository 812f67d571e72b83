/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. Open builds everything in order:
 * SDL, window, context, renderers, then the world and the pointer router that depends on it. Each
 * Frame turns SDL events into router and input calls, steps the world, builds a 3D list and a UI
 * list from it, draws both and swaps. These parts share one Impl, whose done flag ends the loop
 * from whichever place sets it. Run is the plain loop over this: Open, Frame until it returns
 * false, then Close, which takes the world away and gives the exit status.
 */
#include "window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <thread>

#include "ads/TrackingDialogs.h"
#include "ads/Vantorix.h"
#include "app/Headless.h"
#include "app/KeyTable.h"
#include "app/ScriptedPlayer.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Image.h"
#include "engine/ui/LogicalScreen.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiDrawList.h"
#include "sdk/Notifications.h"
#include "sdk/Sandbox.h"
#include "services/QualityAdjuster.h"
#include "window/AudioOut.h"
#include "window/DebugOverlay.h"
#include "window/Gl.h"
#include "window/Particles.h"
#include "window/SceneRenderer.h"
#include "window/SceneTarget.h"
#include "window/Screenshot.h"
#include "window/UiDump.h"
#include "window/UiRenderer.h"

namespace window {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr int kMouse = 0;  // the left button's pointer; fingers count from 1

// The overlay's device lines: what the package sees and the quality in force.
std::string DeviceLine(const engine::World& w, const SceneTarget& target) {
  // The platform belongs to the world, so these references hold only while the world lives.
  const engine::Platform& p = w.platform();
  const engine::Device& d = p.device();
  const engine::QualitySettings& q = p.quality();
  const pkg::QualityAdjuster* adjuster = pkg::QualityAdjuster::Registered();
  const float battery = d.batteryLevel();
  return engine::Str(
      d.deviceModel(), ": ", d.systemMemoryMB(), " MB, heap ", d.heapInUseBytes() / 1048576, " MB, ",
      d.processorCount(), " cores, battery ",
      battery < 0 ? std::string("unknown") : engine::Str(std::lround(battery * 100), " %"), "\nquality ",
      adjuster ? std::string(pkg::Name(adjuster->CurrentQuality)) : std::string("(no adjuster)"),
      adjuster && adjuster->DoOnce ? "" : " (adjuster idle)", ", shadows to ", q.shadowDistance(),
      " m, vsync ", q.vSyncCount(), ", cap ", p.application().targetFrameRate(), " fps\nview at ",
      std::lround(q.resolutionScale() * 100), " %, ", target.active() ? target.samples() : 0,
      "x anti-aliasing, mip limit ", q.masterTextureLimit());
}

// Fills out afresh on each call. It is cleared before the sandbox is looked up, so a world without
// one leaves an empty list and not the lines of the frame before. A repeat of 86400 seconds reads
// "every 24 h"; a notification without a repeat gets no such ending.
void NotificationLines(engine::World& w, std::vector<std::string>& out) {
  out.clear();
  sdk::Sandbox* sandbox = w.FindExtension<sdk::Sandbox>();
  if (!sandbox) return;
  const double now = w.platform().wallClock().LocalNow();
  for (const sdk::ScheduledNotification& n : sandbox->notifications().scheduled())
    out.push_back(
        engine::Str("notification ", n.id, " on ", n.channel, ": \"", n.title, "\" next at ",
                    engine::WallClock::FormatLocal(sdk::Notifications::NextFiring(n, now)),
                    n.repeatSeconds > 0 ? engine::Str(", every ", n.repeatSeconds / 3600, " h") : ""));
}
constexpr double kMaxFrameSeconds = 0.1;  // a longer frame (a hitch, a debugger) steps this much

}  // namespace

// Open creates this before SDL_Init, so the default constructors of its members run with no GL
// context and no window. Work that needs the context has to wait for the Create and Init calls in
// Open.
struct Session::Impl {
  app::WindowRun run;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::PointerRouter> router;
  engine::LogicalScreen screen;
  // What lives on the GL context and the sound device: let go of before them.
  struct Devices {
    SceneRenderer scene;
    UiRenderer ui;
    DebugOverlay overlay;
    AudioOut audio;
    SceneTarget target;
  };
  std::unique_ptr<Devices> devices = std::make_unique<Devices>();
  // These references are short names into *devices. They dangle once devices is reset, so nothing
  // in the destructor may use them after that, and devices must not be replaced while the session
  // runs.
  SceneRenderer& scene = devices->scene;
  UiRenderer& ui = devices->ui;
  DebugOverlay& overlay = devices->overlay;
  AudioOut& audio = devices->audio;
  SceneTarget& target = devices->target;
  bool targetErrorShown = false;
  // An empty name means no shot is asked for; Frame clears both once it has served them.
  std::string shotPng, shotJson;  // ShotNextFrame's files
  Particles particles;
  engine::RenderList renderList;
  engine::UiDrawList uiList;
  // Kept from frame to frame because the smoothed times in it build on their earlier values. The
  // other fields are filled in only while the overlay is shown.
  OverlayFacts facts;
  // SDL's finger ids mapped to the router's pointer ids, holding only fingers that are down now.
  std::map<SDL_FingerID, int> fingers;
  bool mouseDown = false;
  bool looking = false;  // the right button turns the view
  bool done = false;
  bool fixedStep = false;
  // Neither 0 nor 1, the two values Follow picks from, so the first Follow sets the interval
  // without fail.
  int swapInterval = -1;
  long long frame = 0;
  std::optional<std::string> failedWrite;  // the save's write that failed: the game stops
  Clock::time_point last = Clock::now();
  // Set only after SDL_Init has succeeded, so a failed Open does not quit an SDL that never
  // started.
  bool sdlUp = false;

  // Also cleans up after an Open that failed halfway: each step is guarded by whether its part was
  // made. The world and the router are ordinary members and go after this body, when the window
  // and SDL are already gone.
  ~Impl() {
    // GL objects go before their context, the context before SDL.
    devices.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdlUp) SDL_Quit();
  }

  // Window size and drawable size differ on a high-density display: a window of 800 by 600 may
  // have 1600 by 1200 pixels. Pointer positions come in the first, drawing uses the second, and
  // LogicalScreen needs both. The world must exist, since its platform's screen is updated too.
  void Resized() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    screen = engine::LogicalScreen({static_cast<float>(w), static_cast<float>(h)},
                                   {static_cast<float>(dw), static_cast<float>(dh)});
    screen.Apply(world->platform().screen());
  }

  engine::Vec2 Logical(float x, float y) const { return screen.FromWindow({x, y}); }

  // The order of the tests sets who gets a key: debug keys first, then a focused text field, then
  // walking, then button bindings. A key that is both a walk key and a binding therefore only
  // walks.
  void Key(const SDL_KeyboardEvent& k, bool down) {
    if (k.keysym.sym == SDLK_F1) {
      if (down && !k.repeat) overlay.Toggle();
      return;
    }
    if (k.keysym.sym == SDLK_F7) {  // debug: the rating flow, which the game itself never starts
      if (down && !k.repeat)
        if (pkg::Vantorix* v = pkg::Vantorix::Instance()) v->ShowRateUsDialog(v->UserReviewLevelNo);
      return;
    }
    if (k.keysym.sym == SDLK_F8) {  // debug: the tracking explanation, shown only on the other platform
      if (down && !k.repeat)
        if (auto* att = world->FindObjectOfType<pkg::ATTDialog>(true)) att->gameObject().SetActive(true);
      return;
    }
    // Letters reach the field as SDL_TEXTINPUT events, not from here. Returning for the other keys
    // keeps typed text from walking or pressing buttons.
    if (router->focused()) {  // typing: only the keys that edit go to the field
      if (!down) return;
      switch (k.keysym.sym) {
        case SDLK_BACKSPACE:
          router->Backspace();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
          router->EndEdit();
          break;
        default:
          break;
      }
      return;
    }
    const char* name = SDL_GetKeyName(k.keysym.sym);
    if (std::optional<engine::Key> walk = app::FindWalkKey(name)) {
      engine::input().SetKey(*walk, down);
      return;
    }
    const app::KeyBinding* binding = app::FindBinding(name);
    // Key repeat is dropped, so holding a key down taps its button once.
    if (!binding || k.repeat) return;
    // The key code serves as the pointer id of a hold, so the key's release finds the hold that
    // its press began. The release does not look up the button again, as the target may have
    // changed in between.
    const int id = static_cast<int>(k.keysym.sym);
    if (!down) {
      if (binding->hold) router->Release(id);
      return;
    }
    engine::Button* button = app::KeyTarget(*world, *binding);
    if (!button) return;
    if (binding->hold)
      router->Hold(id, *button);
    else
      router->Tap(*button);
  }

  // Drops all input that is in progress. Once the window has lost focus or is hidden, the releases
  // may never arrive, and a key or pointer would stay down. Fingers are forgotten as well, so
  // later motion or lifting of a finger that was down finds no entry and is ignored.
  void LetGo() {
    router->CancelAll();
    engine::input().Reset();
    mouseDown = false;
    looking = false;
    fingers.clear();
    world->platform().cursor().lockState(engine::CursorLockMode::None);
  }

  void WindowEvent(const SDL_WindowEvent& w) {
    engine::Application& app = world->platform().application();
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        LetGo();
        app.SetFocus(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        app.SetFocus(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        LetGo();
        app.SetPaused(true);
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        app.SetPaused(false);
        break;
      // SDL sends this for each change of size, including those made by the program, while
      // SDL_WINDOWEVENT_RESIZED covers only changes from outside.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resized();
        break;
      // Setting done does not cut the frame short: the current Frame still steps, draws and swaps
      // before it returns false.
      case SDL_WINDOWEVENT_CLOSE:
        done = true;
        break;
      default:
        break;
    }
  }

  void Events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // The overlay sees each event first, and one it takes goes no further, so input meant for
      // the overlay does not also reach the game.
      if (overlay.Process(e)) continue;
      switch (e.type) {
        case SDL_QUIT:
          done = true;
          break;
        case SDL_WINDOWEVENT:
          WindowEvent(e.window);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          Key(e.key, e.type == SDL_KEYDOWN);
          break;
        case SDL_TEXTINPUT:
          router->Type(e.text.text);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
          const bool down = e.type == SDL_MOUSEBUTTONDOWN;
          const engine::Vec2 at = Logical(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          if (e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = down;
            if (down)
              router->Down(kMouse, at);
            else
              router->Up(kMouse, at);
          } else if (e.button.button == SDL_BUTTON_RIGHT) {
            looking = down;
            // This only records the wish in the world's cursor. Follow, which runs right after the
            // events, switches SDL's relative mouse mode to match.
            world->platform().cursor().lockState(down ? engine::CursorLockMode::Locked
                                                      : engine::CursorLockMode::None);
          }
          break;
        }
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          // With the cursor locked only the relative motion means anything, so it turns the view.
          // Otherwise motion matters only while the left button drags; plain hovering is not
          // passed on.
          if (SDL_GetRelativeMouseMode()) {
            engine::input().AddLookDelta(screen.MotionFromWindow(
                {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)}));
          } else if (mouseDown) {
            router->Move(kMouse, Logical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          }
          break;
        case SDL_MOUSEWHEEL: {
          int x = 0, y = 0;
          // The pointer's position is asked for separately, and preciseY keeps the fractions of a
          // step that a touchpad sends.
          SDL_GetMouseState(&x, &y);
          router->Wheel(Logical(static_cast<float>(x), static_cast<float>(y)), e.wheel.preciseY);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const engine::Vec2 size = screen.windowSize();
          // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide is
          // 400, which Logical then converts like a mouse position.
          const engine::Vec2 at = Logical(e.tfinger.x * size.x, e.tfinger.y * size.y);
          if (e.type == SDL_FINGERDOWN) {
            // One more than the highest id in use, so a new finger never shares an id with one
            // still down, nor with the mouse's 0. With 1 and 2 down and 1 lifted, the next finger
            // is 3; when all are lifted, counting starts at 1 again.
            int id = 1;
            for (const auto& [finger, pointer] : fingers) id = std::max(id, pointer + 1);
            fingers[e.tfinger.fingerId] = id;
            router->Down(id, at);
            break;
          }
          const auto found = fingers.find(e.tfinger.fingerId);
          // No entry means the finger went down before LetGo cleared the map, so the rest of its
          // touch is ignored.
          if (found == fingers.end()) break;
          if (e.type == SDL_FINGERMOTION) {
            router->Move(found->second, at);
          } else {
            router->Up(found->second, at);
            fingers.erase(found);
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // The window follows what the game asks of it: the cursor's lock, typing,
  // the frame rate setting's vertical sync.
  void Follow() {
    const bool locked = world->platform().cursor().lockState() == engine::CursorLockMode::Locked;
    if (!locked) looking = false;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != locked)
      SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    const bool typing = router->focused() != nullptr;
    if (typing != (SDL_IsTextInputActive() == SDL_TRUE)) typing ? SDL_StartTextInput() : SDL_StopTextInput();
    // A run with a fixed number of frames does not wait for the display. Otherwise any vSyncCount
    // above 0 means an interval of 1, so a count of 2 still swaps at each refresh.
    const int interval = fixedStep ? 0 : (world->platform().quality().vSyncCount() > 0 ? 1 : 0);
    if (interval != swapInterval) {
      SDL_GL_SetSwapInterval(interval);
      swapInterval = interval;
    }
  }

  // A point of the frame just drawn where only sky shows: the first point of
  // a grid over the upper half that no widget covers and no shape reached
  // (the depth buffer is still clear there).
  std::optional<SkySample> SkyPoint() const {
    if (!renderList.camera.present) return std::nullopt;
    const engine::Vec2 logical = screen.size();
    // fy counts down from the top while logical y goes up, hence 1 - fy. On a drawable of 1280 by
    // 720 the first point tried is pixel (64, 662), near the top left corner. The scan goes along
    // a row before it moves down.
    for (float fy = 0.08f; fy <= 0.5f; fy += 0.04f)
      for (float fx = 0.05f; fx <= 0.95f; fx += 0.05f) {
        const engine::Vec2 p(logical.x * fx, logical.y * (1 - fy));
        // An item covers the point only if it can be seen there: its alpha is above 0 and, when it
        // has an image, the image's colour is not fully transparent either.
        const bool covered = std::any_of(uiList.begin(), uiList.end(), [&](const engine::UiDrawItem& i) {
          return i.alpha > 0 && i.visibleRect().Contains(p) && (!i.image || i.image->color().a > 0);
        });
        if (covered) continue;
        const engine::Vec2 px = p * screen.drawableSize() / logical;
        float depth = 0;
        glReadPixels(static_cast<GLint>(px.x), static_cast<GLint>(px.y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &depth);
        if (depth >= 1.f) return SkySample{screen.ToWindow(p), renderList.sky};
      }
    return std::nullopt;
  }

  void DescribeDevice() {
    engine::Platform& p = world->platform();
    SDL_DisplayMode mode{};
    // SDL answers with a negative number when it cannot tell the display, and the first display is
    // used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    // SDL gives a refresh rate of 0 when it is not known, and the platform keeps its own value
    // then. A rate of 60 is stored as {60, 1}.
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      p.screen().refreshRate({static_cast<std::uint32_t>(mode.refresh_rate), 1});
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0) p.screen().dpi(dpi);
    p.application().productName("Junkyard");
  }
};

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which exists only in
// this file.
Session::~Session() = default;

// On failure it returns null, with the reason and exit code in whyNot and status when these are
// given. The half-built Impl is destroyed on the way out and releases what was made so far. A
// missing font or sound device is only a warning.
std::unique_ptr<Session> Session::Open(const app::WindowRun& run, std::ostream& err, std::string* whyNot,
                                       int* status) {
  auto impl = std::make_unique<Impl>();
  Impl& s = *impl;
  s.run = run;
  s.fixedStep = run.frames > 0;
  const auto fail = [&](std::string why, int code) -> std::unique_ptr<Session> {
    if (whyNot) *whyNot = std::move(why);
    if (status) *status = code;
    return nullptr;
  };
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is a finger, not a mouse
  // The hint the other way round: without it a click could arrive twice on some platforms, as a
  // mouse press and as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL holds the screensaver off unless this allows it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display: ") + SDL_GetError(), app::kNoWindow);
  s.sdlUp = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  s.window =
      SDL_CreateWindow("Junkyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, run.width, run.height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) return fail(std::string("no window: ") + SDL_GetError(), app::kNoWindow);
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError(), app::kNoWindow);
  // The Create calls below build GL objects and need the context to be current.
  SDL_GL_MakeCurrent(s.window, s.gl);
  if (!s.scene.Create()) return fail("the yard's shaders: " + s.scene.error(), app::kNoWindow);
  if (!s.ui.Create()) return fail("the HUD's shaders: " + s.ui.error(), app::kNoWindow);
  if (!s.ui.font().loaded())
    err << "junkyard: the DejaVu Sans font was not found (fonts-dejavu-core): text is drawn in plain "
           "strokes\n";
  s.overlay.Init(s.window, s.gl);
  SDL_StopTextInput();  // SDL starts with typing on; the game turns it on for a field

  s.world = app::OpenWindowGame(run, err);
  // Run prints the reason only for kNoWindow; for this code it relies on OpenWindowGame, which was
  // handed err itself.
  if (!s.world) return fail("the save cannot be used", 1);
  s.router = std::make_unique<engine::PointerRouter>(*s.world);
  // Both this and DescribeDevice write into the world's platform, so they come after the world is
  // open.
  s.Resized();
  s.DescribeDevice();
  if (!run.mute && !s.audio.Open())
    err << "junkyard: no sound device (" << s.audio.error() << "): playing silent\n";
  // Restarts the clock, so that the first frame does not count the loading time as game time.
  s.last = Clock::now();
  return std::unique_ptr<Session>(new Session(std::move(impl)));
}

engine::World& Session::world() { return *impl_->world; }

// Asks the next Frame for its picture and, if json is not empty, for its UI dump. The json is
// written only along with a png, and a second call before that Frame replaces the first.
void Session::ShotNextFrame(std::string png, std::string json) {
  impl_->shotPng = std::move(png);
  impl_->shotJson = std::move(json);
}

long long Session::frame() const { return impl_->frame; }

// Returns false on the frame that ends the session, which is still drawn in full, and at once on
// each call after that.
bool Session::Frame() {
  Impl& s = *impl_;
  if (s.done) return false;
  engine::World& w = *s.world;
  const auto finish = [this] {
    // GL queues its commands, so without a glFinish the cost of drawing tends to show up in a
    // later phase, often the swap. With it, each phase's time includes its own drawing.
    if (finishPhases_) glFinish();
  };
  const Clock::time_point start = Clock::now();
  s.Events();
  s.Follow();
  const Clock::time_point events = Clock::now();

  const double real = std::chrono::duration<double>(start - s.last).count();
  s.last = start;
  // A real frame of 2 seconds steps the world by only 0.1. A run with a fixed number of frames
  // ignores the clock and steps the same amount each frame, so its length in game time does not
  // depend on the machine's speed.
  const double dt = s.fixedStep ? w.fixedStep() : std::clamp(real, 0.0, kMaxFrameSeconds);
  w.Step(dt);
  s.audio.Queue(w.audio(), dt);
  ++s.frame;
  // The assignment inside the condition is intended. The first failure is kept and not looked for
  // again, and Close passes it on to CloseWindowGame.
  if (!s.failedWrite && (s.failedWrite = app::FailingWrite(w))) s.done = true;  // reported by Close
  const Clock::time_point stepped = Clock::now();

  const engine::Vec2 logical = s.screen.size();
  engine::BuildRenderList(w, logical, s.renderList);
  // The particles read the render list, so it must be built first, and Sprites below relies on
  // this update.
  s.particles.Update(s.renderList, w.time().deltaTime());
  const Clock::time_point listed = Clock::now();
  engine::BuildUiDrawList(w, logical, s.uiList, s.router->focused());
  const Clock::time_point uiListed = Clock::now();

  const engine::Vec2 drawable = s.screen.drawableSize();
  const engine::QualitySettings& quality = w.platform().quality();
  // The scene is drawn between Begin and End at the size that Begin returns. The UI comes after
  // End and works from the logical screen, so the view's resolution scale plays no part in its
  // layout.
  const engine::Vec2 view = s.target.Begin(drawable, quality.resolutionScale(), quality.antiAliasing());
  if (!s.target.error().empty() && !s.targetErrorShown) {
    w.log().Error("window: " + s.target.error());
    // The error is logged once, or it would fill the log on each frame.
    s.targetErrorShown = true;
  }
  s.scene.Draw(s.renderList, s.particles.Sprites(s.renderList.camera.position), static_cast<int>(view.x),
               static_cast<int>(view.y));
  s.target.End(drawable);
  finish();
  const Clock::time_point drawn3d = Clock::now();
  s.ui.Draw(s.uiList, s.screen, w.time().realtimeSinceStartup());
  finish();
  const Clock::time_point drawnUi = Clock::now();

  OverlayFacts& f = s.facts;
  // Gathering these facts searches the world and builds strings, so it is skipped while the
  // overlay is hidden. The times shown are those of earlier frames, since this frame's are
  // smoothed in only after the swap.
  if (s.overlay.shown()) {
    f.timeScale = w.time().timeScale();
    const engine::Camera* cam = engine::Camera::Drawn(w);
    f.camera = cam ? cam->gameObject().name() : "none";
    const engine::Scene* scene = w.scenes().activeScene();
    f.scene = scene ? scene->name() : "";
    const auto* bot = w.FindObjectOfType<app::ScriptedPlayer>();
    f.bot = bot != nullptr;
    f.botTask = bot ? std::string(bot->task()) : std::string();
    f.instances = s.renderList.instanceCount();
    f.widgets = s.uiList.size();
    f.puffs = s.particles.count();
    f.drawCalls = s.scene.stats().drawCalls + s.ui.stats().drawCalls;
    f.shadows = s.scene.stats().shadows;
    f.audioQueued = s.audio.queuedSeconds();
    f.device = DeviceLine(w, s.target);
    NotificationLines(w, f.notifications);
    s.overlay.Draw(f);
  }

  // Comes after the overlay and before the swap: the picture shows the overlay if it is on, and
  // the back buffer still holds this frame.
  if (!s.shotPng.empty()) {
    WriteScreenshot(s.shotPng, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    if (!s.shotJson.empty()) {
      std::ofstream out(s.shotJson);
      const FontMetrics metrics(s.ui.font(), s.screen.pixelsPerUnit());
      out << DumpUi(w, s.uiList, s.screen, s.frame, s.SkyPoint(), metrics) << "\n";
    }
    s.shotPng.clear();
    s.shotJson.clear();
  }
  // Zero frames means no limit. With 3, the first two calls return true and the third ends the
  // run.
  const bool last = s.run.frames > 0 && s.frame >= s.run.frames;
  if (last || (w.platform().application().quitRequested() || s.done)) {
    if (s.run.screenshot) {
      const std::string e =
          WriteScreenshot(*s.run.screenshot, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
      if (!e.empty()) s.run.screenshot.reset();  // reported by Close
    }
    if (s.run.dumpUi) {
      std::ofstream out(*s.run.dumpUi);
      const FontMetrics metrics(s.ui.font(), s.screen.pixelsPerUnit());
      out << DumpUi(w, s.uiList, s.screen, s.frame, s.SkyPoint(), metrics) << "\n";
    }
    s.done = true;
  }
  SDL_GL_SwapWindow(s.window);
  finish();
  const Clock::time_point swapped = Clock::now();

  // The order must match the fields of FrameTimes. Some phases hold more than their name says:
  // events includes Follow, step includes queueing audio, the render list includes the particles,
  // and swap includes the overlay and any screenshots. The total ends at the swap, before the
  // sleep below.
  times_ = {Ms(start, events),     Ms(events, stepped),  Ms(stepped, listed),  Ms(listed, uiListed),
            Ms(uiListed, drawn3d), Ms(drawn3d, drawnUi), Ms(drawnUi, swapped), Ms(start, swapped)};
  // A running mean that steadies the overlay's numbers. A value of 0 means nothing yet and takes
  // the first time as it is; after that each frame counts for a twentieth, so 10 followed by 20
  // gives 10.5.
  const auto smooth = [](double& into, double v) { into = into == 0 ? v : into * 0.95 + v * 0.05; };
  smooth(f.step, times_.step);
  smooth(f.renderList, times_.renderList);
  smooth(f.uiList, times_.uiList);
  smooth(f.draw3d, times_.draw3d);
  smooth(f.drawUi, times_.drawUi);
  smooth(f.swap, times_.swap);
  smooth(f.frame, times_.total);
  f.fps = f.frame > 0 ? 1000.0 / f.frame : 0;

  const int target = w.platform().application().targetFrameRate();
  // Sleeps until a point counted from the frame's start, so the time already spent is included: at
  // 60 fps a frame that took 10 ms waits about 6.7 more. A frame that is already late does not
  // wait.
  if (!s.fixedStep && target > 0)
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target)));
  return !s.done;
}

// Clears and swaps without handling events or stepping the world. The frame count and times() stay
// as they were.
void Session::EmptyFrame() {
  Impl& s = *impl_;
  const engine::Vec2 d = s.screen.drawableSize();
  glViewport(0, 0, static_cast<GLsizei>(d.x), static_cast<GLsizei>(d.y));
  glClearColor(0.2f, 0.3f, 0.45f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(s.window);
  if (finishPhases_) glFinish();
}

// To be called once, after the last Frame. The world is handed over to CloseWindowGame, so neither
// Frame nor world() may be used afterwards.
int Session::Close(std::ostream& err) {
  Impl& s = *impl_;
  int status = 0;
  if (s.run.screenshot && !std::ifstream(*s.run.screenshot)) {
    err << "junkyard: could not write the screenshot to " << *s.run.screenshot << "\n";
    status = 1;
  }
  if (!app::CloseWindowGame(std::move(s.world), err, s.failedWrite)) status = 1;
  return status;
}

int Run(const app::WindowRun& run, std::ostream& out, std::ostream& err) {
  std::string why;
  int status = app::kNoWindow;
  std::unique_ptr<Session> session = Session::Open(run, err, &why, &status);
  if (!session) {
    if (status == app::kNoWindow) err << "junkyard: " << why << "\n";
    return status;
  }
  (void)out;
  FrameTimes sum;
  long long frames = 0;
  while (session->Frame()) {
    const FrameTimes& t = session->times();
    // Filled by position, like times_ in Frame: a phase added to FrameTimes has to be added in
    // both places, in the same order.
    sum = {sum.events + t.events, sum.step + t.step,     sum.renderList + t.renderList,
           sum.uiList + t.uiList, sum.draw3d + t.draw3d, sum.drawUi + t.drawUi,
           sum.swap + t.swap,     sum.total + t.total};
    ++frames;
  }
  // A session that ends on its first frame has summed nothing, and the test keeps the means from
  // dividing by 0.
  if (run.session.verbose && frames > 0) {
    const double n = static_cast<double>(frames);
    err << "junkyard: " << frames << " frames, mean ms: events " << sum.events / n << ", step "
        << sum.step / n << ", render list " << sum.renderList / n << ", UI list " << sum.uiList / n << ", 3D "
        << sum.draw3d / n << ", UI " << sum.drawUi / n << ", swap " << sum.swap / n << ", frame "
        << sum.total / n << "\n";
  }
  return session->Close(err);
}

}  // namespace window

#include "platform/hosts/window/window_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/hosts/window/frame_log.h"
#include "platform/hosts/window/frame_pacer.h"
#include "platform/hosts/window/key_translation.h"
#include "platform/hosts/window/mouse_steps.h"
#include "platform/hosts/window/sdl_window.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/quit_signal.h"
#include "platform/video_card/display.h"

namespace platform {
namespace {

using window::FramePacer;
using Clock = FramePacer::Clock;

constexpr int kLargestScale = 32;
constexpr uint16_t kLeftButton = 1, kRightButton = 2;
constexpr int kPollsPerMouseStep = 2;

std::optional<int> ScaleFromEnvironment() {
  const char* text = std::getenv("DRAVIK13_SCALE");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  if (*end == '\0' && scale >= 1 && scale <= kLargestScale) return int(scale);
  std::fprintf(stderr, "Dravik 13: DRAVIK13_SCALE must be a whole number from 1 to %d\n",
               kLargestScale);
  return std::nullopt;
}

// SDL's video subsystem for as long as a window host lives.
class SdlVideo {
 public:
  SdlVideo() {
    // The launcher counts SIGINT and SIGTERM itself; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("no display: ") + SDL_GetError());
  }
  ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

class WindowHost final : public Host {
 public:
  WindowHost()
      : window_(ScaleFromEnvironment()),
        pacer_(window_.RefreshInterval(), Clock::now()),
        frameLog_(std::getenv("DRAVIK13_FRAME_LOG")) {
    SDL_StartTextInput();
  }

  void OnKeyboardPoll(Machine& machine) override {
    if (pacer_.Idle(Clock::now()) && mouse_.empty())
      WaitForEvent(machine, pacer_.UntilNextPresent(Clock::now()));
    TakeEvents(machine);
    DeliverHeldKeys(machine);
    DeliverMouseStep(machine);
    PresentIfDue(machine);
  }

  void WaitForKey(Machine& machine) override {
    for (;;) {
      PresentIfDue(machine);
      if (machine.keyboard().HasKey()) return;
      if (mouse_.empty()) WaitForEvent(machine, pacer_.UntilNextPresent(Clock::now()));
      TakeEvents(machine);
      DeliverHeldKeys(machine);
      DeliverMouseStep(machine);
    }
  }

  void SetTitle(std::string_view title) override { window_.SetTitle(title); }
  double DisplayRefreshHz() const override {
    return 1.0 / std::chrono::duration<double>(window_.RefreshInterval()).count();
  }

  void OnProgramEnd(Machine& machine, int) override {
    // A window the user closed goes at once, while the process winds down;
    // otherwise the last picture stays until the process closes it.
    if (closeAsked_) return window_.Hide();
    RenderDisplay(machine, frame_);
    if (window_.Show(frame_)) frameLog_.Presented(frame_);
  }

 private:
  void WaitForEvent(Machine& machine, Clock::duration longest) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
    SDL_Event event;
    if (ms > 0 && SDL_WaitEventTimeout(&event, int(ms))) Handle(machine, event);
  }

  void TakeEvents(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(machine, event);
    quit_.TakeSignals(machine, Clock::now());
  }

  void Handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closeAsked_ = true;
        quit_.Request(machine, Clock::now());
        break;
      case SDL_WINDOWEVENT:
        window_.OnWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        SendMakeOrBreak(machine, event.key.keysym, true);
        OnKeyPress(machine, event.key.keysym, event.key.repeat != 0);
        break;
      case SDL_KEYUP:
        SendMakeOrBreak(machine, event.key.keysym, false);
        machine.keyboard().SetShiftFlags(window::PcShiftFlags(event.key.keysym.mod));
        break;
      case SDL_TEXTINPUT:
        // The letter of an Alt or Ctrl key that already gave its PC code.
        if (std::exchange(dropText_, false)) break;
        for (window::PcKey key : window::KeysFromText(event.text.text, lastScan_))
          TypeKey(machine, key, window::PcShiftFlags(SDL_GetModState()));
        pacer_.NoteInput(Clock::now());
        break;
      case SDL_MOUSEMOTION:
        OnPointerAt(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        OnButton(event.button);
        break;
      default:
        break;
    }
  }

  // Held keys as the keyboard controller tells them (a held key repeats its
  // make code, as the keyboard's typematic repeat does).
  static void SendMakeOrBreak(Machine& machine, const SDL_Keysym& key, bool down) {
    if (uint8_t make = window::PcMakeCode(key.sym, key.scancode))
      machine.keyboard().KeyEvent(make, down);
  }

  void OnKeyPress(Machine& machine, const SDL_Keysym& key, bool repeated) {
    pacer_.NoteInput(Clock::now());
    bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    if (enter && (key.mod & KMOD_ALT)) {
      // Once per press: a held Alt+Enter would flip the screen back and forth.
      if (!repeated) window_.ToggleFullScreen();
      return;
    }
    const uint8_t held = window::PcShiftFlags(key.mod);
    machine.keyboard().SetShiftFlags(held);
    // The text this key types, if any, follows as its own event.
    lastScan_ = window::PcScanCode(key.scancode);
    const std::optional<window::PcKey> pc = window::KeyFromKeyPress(key.sym, key.scancode, key.mod);
    if (pc) TypeKey(machine, *pc, held);
    dropText_ = pc && key.sym > 0x20 && key.sym < 0x7F;
  }

  void OnPointerAt(int x, int y) {
    pacer_.NoteInput(Clock::now());
    window_.TrackPointer(x, y);
    window::Point pixel = window_.PicturePixelAt(x, y);
    mouse_.Moved(pixel.x, pixel.y);
  }

  void OnButton(const SDL_MouseButtonEvent& event) {
    uint16_t bit = event.button == SDL_BUTTON_LEFT    ? kLeftButton
                   : event.button == SDL_BUTTON_RIGHT ? kRightButton
                                                      : 0;
    OnPointerAt(event.x, event.y);
    if (!bit) return;
    buttons_ = event.state == SDL_PRESSED ? uint16_t(buttons_ | bit) : uint16_t(buttons_ & ~bit);
    mouse_.ButtonsChanged(buttons_);
  }

  // Keys keep their place among the mouse's steps: a key typed after a click
  // reaches the program only once the click has, as the user did them.
  // Each key keeps the modifiers it was typed with.
  void TypeKey(Machine& machine, window::PcKey key, uint8_t shiftFlags) {
    if (mouse_.empty() && heldKeys_.empty()) {
      machine.keyboard().Push(key.ascii, key.scan, shiftFlags);
      return;
    }
    mouse_.Seal();
    heldKeys_.push_back({key, shiftFlags, mouse_.size()});
  }

  void DeliverHeldKeys(Machine& machine) {
    while (!heldKeys_.empty() && (heldKeys_.front().stepsBefore == 0 || mouse_.empty())) {
      const HeldKey& held = heldKeys_.front();
      machine.keyboard().Push(held.key.ascii, held.key.scan, held.shiftFlags);
      heldKeys_.pop_front();
    }
  }

  void DeliverMouseStep(Machine& machine) {
    // A pass that takes a key polls twice (look, then take), so a step stands
    // for two polls: a click is then never over within one pass.
    if (++pollsSinceStep_ < kPollsPerMouseStep) return;
    std::optional<window::MouseStep> step = mouse_.Next();
    if (!step) return;
    if (!delivered_ || step->x != delivered_->x || step->y != delivered_->y)
      machine.mouse().MoveTo(step->x, step->y);
    if (!delivered_ || step->buttons != delivered_->buttons)
      machine.mouse().SetButtons(step->buttons);
    delivered_ = step;
    pollsSinceStep_ = 0;
    for (HeldKey& held : heldKeys_)
      if (held.stepsBefore > 0) --held.stepsBefore;
  }

  void PresentIfDue(Machine& machine) {
    Clock::time_point now = Clock::now();
    if (!pacer_.PresentDue(now)) return;
    RenderDisplay(machine, frame_);
    bool changed = window_.Show(frame_);
    if (changed) frameLog_.Presented(frame_);
    pacer_.NoteFrame(now, changed);
  }

  struct HeldKey {
    window::PcKey key;
    uint8_t shiftFlags;
    size_t stepsBefore;  // mouse steps still to reach the program first
  };

  SdlVideo video_;
  window::SdlWindow window_;
  FramePacer pacer_;
  window::FrameLog frameLog_;
  window::MouseSteps mouse_;
  QuitRequests quit_;
  Frame frame_;
  std::deque<HeldKey> heldKeys_;
  std::optional<window::MouseStep> delivered_;
  uint16_t buttons_ = 0;
  bool closeAsked_ = false;  // the window's close button, not a signal
  uint8_t lastScan_ = 0;
  bool dropText_ = false;  // the key press just taken types no text
  int pollsSinceStep_ = kPollsPerMouseStep;
};

}  // namespace

bool WindowDisplayAvailable() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (SDL_GetNumVideoDisplays() > 0) {
    // Stays started for the window that comes next; shutting it down would
    // unload the desktop's libraries only to load them again.
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

std::unique_ptr<Host> MakeWindowHost() { return std::make_unique<WindowHost>(); }

}  // namespace platform

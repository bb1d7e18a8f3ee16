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

#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/hosts/script_recorder.h"
#include "platform/hosts/step_delivery.h"
#include "platform/hosts/window/frame_log.h"
#include "platform/hosts/window/frame_pacer.h"
#include "platform/hosts/window/input_queue.h"
#include "platform/hosts/window/key_translation.h"
#include "platform/hosts/window/sdl_window.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/quit_signal.h"
#include "platform/video_card/display.h"

namespace dravik13::platform {
namespace {

using window::FramePacer;
using Clock = FramePacer::Clock;

constexpr int kLargestScale = 32;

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

// Only the desktops the environment names are tried, so that a display
// that cannot be reached is not stood in for by an invisible one (SDL's
// last resort draws off screen) and no other desktop's library complains on
// the way. SDL_VIDEODRIVER, when set, chooses for itself.
void OfferNamedDesktopsOnly() {
  std::string drivers;
  if (std::getenv("DISPLAY")) drivers = "x11";
  if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// SDL's video subsystem for as long as a window host lives.
class SdlVideo {
 public:
  SdlVideo() {
    OfferNamedDesktopsOnly();
    // The launcher counts SIGINT and SIGTERM itself; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  explicit WindowHost(std::string_view title)
      : window_(ScaleFromEnvironment(), title),
        pacer_(window_.RefreshInterval(), Clock::now()),
        frameLog_(std::getenv("DRAVIK13_FRAME_LOG")),
        recorder_(RecorderFromEnvironment()) {
    SDL_StartTextInput();
  }

  void OnKeyboardPoll(Machine& machine) override { Poll(machine, false); }

  // Each turn is one poll, as the headless host counts them, so that a
  // recorded session replays with its steps at the same polls.
  void WaitForKey(Machine& machine) override {
    do Poll(machine, true);
    while (!machine.keyboard().HasKey());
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
  static std::optional<ScriptRecorder> RecorderFromEnvironment() {
    const char* file = std::getenv("DRAVIK13_RECORD");
    if (!file || !*file) return std::nullopt;
    return std::optional<ScriptRecorder>(std::in_place, file);
  }

  // A program waiting for a key rests until input comes or a frame is due;
  // one that only looks rests once it is idle (FramePacer).
  void Poll(Machine& machine, bool waitingForKey) {
    if (input_.empty() && !delivery_.SpacingPending() &&
        (waitingForKey || pacer_.Idle(Clock::now())))
      WaitForEvent(machine, pacer_.UntilNextPresent(Clock::now()));
    TakeEvents(machine);
    DeliverStep(machine);
    PresentIfDue(machine);
  }

  void WaitForEvent(Machine& machine, Clock::duration longest) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
    SDL_Event event;
    if (ms > 0 && SDL_WaitEventTimeout(&event, int(ms))) Handle(machine, event);
  }

  void TakeEvents(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(machine, event);
  }

  void Handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closeAsked_ = true;
        input_.Quit();
        pacer_.NoteInput(Clock::now());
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
          TypeKey(key, window::PcShiftFlags(SDL_GetModState()));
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
  // make code, as the keyboard's typematic repeat does), at once: a game that
  // only asks which keys are held never reads the typed ones that queue up.
  // A recording notes them at this poll, before its step (a scan line).
  void SendMakeOrBreak(Machine& machine, const SDL_Keysym& key, bool down) {
    const uint8_t make = window::PcMakeCode(key.sym, key.scancode);
    if (!make) return;
    const ScriptStep step = ScanStep(make, down, window::IsGreyKey(key.sym));
    delivery_.Perform(machine, step);
    Record(&step, true);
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
    if (pc) TypeKey(*pc, held);
    dropText_ = pc && key.sym > 0x20 && key.sym < 0x7F;
  }

  void OnPointerAt(int x, int y) {
    pacer_.NoteInput(Clock::now());
    window_.TrackPointer(x, y);
    window::Point pixel = window_.PicturePixelAt(x, y);
    input_.Moved(pixel.x, pixel.y);
  }

  void OnButton(const SDL_MouseButtonEvent& event) {
    uint16_t bit = event.button == SDL_BUTTON_LEFT    ? MouseDriver::kLeftButton
                   : event.button == SDL_BUTTON_RIGHT ? MouseDriver::kRightButton
                                                      : 0;
    OnPointerAt(event.x, event.y);
    if (bit) input_.ButtonChanged(bit, event.state == SDL_PRESSED);
  }

  // Each key keeps the modifiers it was typed with.
  void TypeKey(window::PcKey key, uint8_t shiftFlags) {
    input_.Key(KeyCode{key.ascii, key.scan}, shiftFlags);
  }

  // One step of the input a poll, as a script gives it (a button step
  // standing for more than one, see StepDelivery).
  void DeliverStep(Machine& machine) {
    std::optional<ScriptStep> step;
    if (delivery_.TakeSignals(machine)) {
      step.emplace().kind = ScriptStep::Kind::Quit;
    } else if (delivery_.WaitingForKeyToBeRead(machine)) {
      return Record(nullptr, false);
    } else if (delivery_.SpacingAfterButton()) {
      return Record(nullptr, true);
    } else {
      step = input_.Next();
      if (!step) return Record(nullptr, true);
      delivery_.Perform(machine, *step);
      pacer_.NoteInput(Clock::now());
    }
    delivery_.Gave(*step);
    Record(&*step, true);
  }

  void Record(const ScriptStep* step, bool counted) {
    if (!recorder_) return;
    if (step)
      recorder_->Step(*step);
    else
      recorder_->Idle(counted);
  }

  void PresentIfDue(Machine& machine) {
    Clock::time_point now = Clock::now();
    if (!pacer_.PresentDue(now)) return;
    bool changed = false;
    // An idle screen is looked at often; it is rendered only once it shows something new.
    if (display_.Changed(machine) || window_.NeedsPainting()) {
      RenderDisplay(machine, frame_);
      changed = window_.Show(frame_);
    }
    if (changed) frameLog_.Presented(frame_);
    pacer_.NoteFrame(now, changed);
  }

  SdlVideo video_;
  window::SdlWindow window_;
  FramePacer pacer_;
  window::FrameLog frameLog_;
  window::InputQueue input_;
  StepDelivery delivery_;
  std::optional<ScriptRecorder> recorder_;
  DisplayWatch display_;
  Frame frame_;
  bool closeAsked_ = false;  // the window's close button, not a signal
  uint8_t lastScan_ = 0;
  bool dropText_ = false;  // the key press just taken types no text
};

}  // namespace

bool WindowDisplayAvailable() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  OfferNamedDesktopsOnly();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (SDL_GetNumVideoDisplays() > 0) {
    // Stays started for the window that comes next; shutting it down would
    // unload the desktop's libraries only to load them again.
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

std::unique_ptr<Host> MakeWindowHost(std::string_view title) {
  return std::make_unique<WindowHost>(title);
}

}  // namespace dravik13::platform

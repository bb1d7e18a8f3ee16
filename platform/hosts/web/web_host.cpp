#include "platform/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/hosts/key_codes.h"
#include "platform/hosts/step_delivery.h"
#include "platform/hosts/web/page_canvas.h"
#include "platform/hosts/web/page_keys.h"
#include "platform/hosts/window/frame_pacer.h"
#include "platform/hosts/window/input_queue.h"
#include "platform/machine.h"
#include "platform/video_card/display.h"

using namespace dravik13;

// Where a page position falls on the canvas, in canvas pixels (clamped to it).
// (JavaScript inside, which C++ formatting would break.)
// clang-format off
EM_JS(void, d13_canvas_pixel, (double clientX, double clientY, int* x, int* y), {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  const px = Math.floor((clientX - box.left) * canvas.width / Math.max(box.width, 1));
  const py = Math.floor((clientY - box.top) * canvas.height / Math.max(box.height, 1));
  HEAP32[x >> 2] = Math.min(Math.max(px, 0), canvas.width - 1);
  HEAP32[y >> 2] = Math.min(Math.max(py, 0), canvas.height - 1);
});
// clang-format on

// (JavaScript inside, which C++ formatting would break.)
// clang-format off
EM_JS(void, d13_set_title, (const char* title), { document.title = UTF8ToString(title); });

// The program has ended: the page keeps its files and says so.
EM_JS(void, d13_program_ended, (int status), {
  if (window.dravik13 && window.dravik13.onEnd) window.dravik13.onEnd(status);
});
// clang-format on

namespace dravik13::platform {
namespace {

using window::FramePacer;
using Clock = FramePacer::Clock;

constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// An idle program's rest is cut into slices this long, so input that comes
// meanwhile is answered within one.
constexpr auto kRestSlice = std::chrono::milliseconds(10);
constexpr const char* kCanvas = "#screen";

// A page's programs start with the file mode mask a login gives (022), not
// the web C library's 0777, under which every file made has no permissions.
[[maybe_unused]] const mode_t kUmaskBefore = ::umask(022);

Modifiers ModifiersOf(const EmscriptenKeyboardEvent& event) {
  return Modifiers{
      .ctrl = bool(event.ctrlKey), .shift = bool(event.shiftKey), .alt = bool(event.altKey)};
}

class WebHost final : public Host {
 public:
  WebHost() : pacer_(kFrameInterval, Clock::now()) { Listen(this); }
  ~WebHost() override { Listen(nullptr); }
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void OnKeyboardPoll(Machine& machine) override {
    Deliver(machine);
    PresentIfDue(machine);
    Rest();
  }

  void WaitForKey(Machine& machine) override {
    for (;;) {
      Deliver(machine);
      PresentIfDue(machine);
      if (machine.keyboard().HasKey()) return;
      Rest();
    }
  }

  void SetTitle(std::string_view title) override { d13_set_title(std::string(title).c_str()); }

  void OnProgramEnd(Machine& machine, int status) override {
    RenderDisplay(machine, frame_);
    canvas_.Show(frame_);
    d13_program_ended(status);
  }

 private:
  // The page's events reach the host while a poll rests in the browser's
  // event loop (emscripten_sleep), and the program one step a poll, as the
  // window host and a script give them.
  static void Listen(WebHost* host) {
    emscripten_set_keydown_callback(kCanvas, host, false, host ? OnKeyDown : nullptr);
    emscripten_set_keyup_callback(kCanvas, host, false, host ? OnKeyUp : nullptr);
    // Moves and releases are followed off the canvas too, so a drag that
    // leaves it still ends.
    const char* page = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_mousemove_callback(page, host, false, host ? OnMouse : nullptr);
    emscripten_set_mouseup_callback(page, host, false, host ? OnMouse : nullptr);
    emscripten_set_mousedown_callback(kCanvas, host, false, host ? OnMouse : nullptr);
  }

  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* data) {
    auto& host = *static_cast<WebHost*>(data);
    host.KeyWent(event->code, true);
    const Modifiers held = ModifiersOf(*event);
    host.shiftFlags_ = ShiftFlagsOf(held);
    host.pacer_.NoteInput(Clock::now());
    host.inputArrived_ = true;
    const std::optional<KeyCode> key = web::PcKeyForPageKey(event->key, held);
    if (!key) return false;
    host.input_.Key(*key, host.shiftFlags_);
    return true;  // the browser's own use of the key (Ctrl+S, Ctrl+Z) is held back
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* data) {
    auto& host = *static_cast<WebHost*>(data);
    host.KeyWent(event->code, false);
    host.shiftFlags_ = ShiftFlagsOf(ModifiersOf(*event));
    return false;
  }

  // A key going down or up, for the keyboard controller at the next poll: at
  // once, not behind the typed keys, since a game that only asks which keys
  // are held never reads those (a held key repeats its make code, as the
  // keyboard's typematic repeat does).
  void KeyWent(std::string_view code, bool down) {
    const uint8_t make = web::PcMakeCodeForPageCode(code);
    if (!make) return;
    scans_.push_back(ScanStep(make, down, web::IsGreyPageCode(code)));
    pacer_.NoteInput(Clock::now());
    inputArrived_ = true;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto& host = *static_cast<WebHost*>(data);
    host.pacer_.NoteInput(Clock::now());
    host.inputArrived_ = true;
    int x = 0, y = 0;
    d13_canvas_pixel(event->clientX, event->clientY, &x, &y);
    host.input_.Moved(x, y);
    const uint16_t bit = event->button == 0   ? MouseDriver::kLeftButton
                         : event->button == 2 ? MouseDriver::kRightButton
                                              : 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE || !bit) return false;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    const uint16_t buttons = down ? uint16_t(host.buttons_ | bit) : uint16_t(host.buttons_ & ~bit);
    if (buttons == host.buttons_) return false;
    host.buttons_ = buttons;
    host.input_.ButtonChanged(bit, down);
    return down;  // a press on the canvas selects no text on the page
  }

  void Deliver(Machine& machine) {
    for (const ScriptStep& scan : scans_) delivery_.Perform(machine, scan);
    scans_.clear();
    machine.keyboard().SetShiftFlags(shiftFlags_);
    if (delivery_.TakeSignals(machine) || delivery_.WaitingForKeyToBeRead(machine) ||
        delivery_.SpacingAfterButton())
      return;
    const std::optional<ScriptStep> step = input_.Next();
    if (!step) return;
    delivery_.Perform(machine, *step);
    delivery_.Gave(*step);
  }

  void PresentIfDue(Machine& machine) {
    const Clock::time_point now = Clock::now();
    if (!pacer_.PresentDue(now)) return;
    bool changed = false;
    // As in the window: an idle screen is rendered only once it shows something new.
    if (display_.Changed(machine)) {
      RenderDisplay(machine, frame_);
      changed = canvas_.Show(frame_);
    }
    pacer_.NoteFrame(now, changed);
  }

  // Gives the browser its turn: an idle program waits for the next frame or
  // for input, a busy one lets the page draw and take events once a frame.
  void Rest() {
    const Clock::time_point now = Clock::now();
    if (pacer_.Idle(now) && input_.empty()) {
      inputArrived_ = false;
      const Clock::time_point until = now + pacer_.UntilNextPresent(now);
      while (!inputArrived_ && Clock::now() < until)
        Sleep(std::min<Clock::duration>(kRestSlice, until - Clock::now()));
      return;
    }
    if (now - lastRest_ >= kFrameInterval) Sleep(Clock::duration::zero());
  }

  void Sleep(Clock::duration length) {
    emscripten_sleep(unsigned(std::chrono::ceil<std::chrono::milliseconds>(length).count()));
    lastRest_ = Clock::now();
  }

  FramePacer pacer_;
  web::PageCanvas canvas_;
  DisplayWatch display_;
  Frame frame_;
  window::InputQueue input_;
  StepDelivery delivery_;
  Clock::time_point lastRest_ = Clock::now();
  uint16_t buttons_ = 0;
  uint8_t shiftFlags_ = 0;
  std::vector<ScriptStep> scans_;  // keys gone down or up since the last poll
  bool inputArrived_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost() { return std::make_unique<WebHost>(); }

}  // namespace dravik13::platform

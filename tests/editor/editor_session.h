#pragma once

// An editor on a fresh virtual PC whose current directory and drive C are
// folders of their own, driven by a queue of steps taken one a keyboard poll.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/drivers/dos.h"
#include "platform/drivers/keyboard.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/quit_signal.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::editor::testing {

// Takes one step at each keyboard poll once the keys before it have been
// read; a program still polling long after the last step has hung, and ends
// with the host's status.
class StepHost : public platform::Host {
 public:
  using Step = std::function<void(platform::Machine&)>;
  static constexpr int kIdleLimit = 2000;

  void Add(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }

  void OnKeyboardPoll(platform::Machine& machine) override {
    // Signals reach the program as they do from the real hosts.
    quitRequests_.TakeSignals(machine, platform::QuitRequests::Clock::now());
    if (steps_.empty()) {
      if (++idlePolls_ > kIdleLimit) throw platform::ProgramEnd(platform::kExitHost);
      return;
    }
    // A key still waiting has not been read: the next step waits for it, so
    // each step sees what the one before it did.
    if (machine.keyboard().HasKey()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(machine);
  }
  void WaitForKey(platform::Machine&) override { throw platform::ProgramEnd(platform::kExitHost); }

 private:
  std::deque<Step> steps_;
  int idlePolls_ = 0;
  platform::QuitRequests quitRequests_;
};

class EditorSession : public ::testing::Test {
 protected:
  static constexpr uint8_t kUp = 0x48, kDown = 0x50, kPageUp = 0x49, kPageDown = 0x51;

  EditorSession() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "editor_session.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(work());
    std::filesystem::copy(std::filesystem::path(D13_SOURCE_DIR) / "data/drive_c", driveC(),
                          std::filesystem::copy_options::recursive);
    config_.dos.currentDirectory = work();
    config_.dos.driveC = driveC();
    config_.rescueFolder = rescueFolder();
  }
  ~EditorSession() override {
    editor_.reset();
    services_.reset();
    ems_.reset();
    library_.reset();
    machine_.reset();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path driveC() const { return root_ / "drive_c"; }
  std::filesystem::path rescueFolder() const { return root_ / "state/dravik13"; }

  // The program's arguments and DOS's faults, before the machine is built.
  platform::MachineConfig& config() { return config_; }

  platform::Machine& machine() {
    Build();
    return *machine_;
  }
  video::Library& library() {
    Build();
    return *library_;
  }
  Editor& editor() {
    Build();
    return *editor_;
  }
  EditorState& state() { return editor().state(); }
  platform::DosFaults& faults() { return machine().dos().faults(); }

  // --- Steps.
  void Then(StepHost::Step step) { host_.Add(std::move(step)); }
  void Key(char c) {
    Then([c](platform::Machine& m) { m.keyboard().Push(uint8_t(c), 0); });
  }
  void Type(std::string_view text) {
    for (char c : text) Key(c);
  }
  void Extended(uint8_t scan) {
    Then([scan](platform::Machine& m) { m.keyboard().Push(0, scan); });
  }
  void Wait(int polls) {
    for (int i = 0; i < polls; ++i) Then([](platform::Machine&) {});
  }
  // Runs at the next poll, while the program waits for input there.
  void Check(std::function<void()> check) {
    Then([check = std::move(check)](platform::Machine&) { check(); });
  }

  // The whole program from start-up; the exit status.
  int Run() {
    Build();
    try {
      editor_->StartEditor();
    } catch (const platform::ProgramEnd& end) {
      return end.status();
    }
    return -1;
  }
  // As Run, with what the program wrote to standard output.
  int RunCapturingOutput(std::string& out) {
    ::testing::internal::CaptureStdout();
    const int status = Run();
    out = ::testing::internal::GetCapturedStdout();
    return status;
  }
  // Start-up only, for tests that call commands themselves.
  void StartUp() {
    Build();
    editor_->StartUp();
  }
  // Passes of the main loop until every step has been taken.
  void RunPassesUntilDone(int extraPasses = 2) {
    while (!host_.Done()) editor_->RunPass();
    for (int i = 0; i < extraPasses; ++i) editor_->RunPass();
  }

  // --- The screen.
  int32_t Cell(int c, int r) {
    PointerAside aside(library());
    return library_->GetPixel(int16_t(8 * c + 1), int16_t(8 * r + 1));
  }
  // Hides the pointer while a check looks at the screen, if it is shown.
  class PointerAside {
   public:
    explicit PointerAside(video::Library& library)
        : library_(library), shown_(library.state().pointerVisible != 0) {
      if (shown_) library_.HideMouse();
    }
    ~PointerAside() {
      if (shown_) library_.ShowMouse();
    }

   private:
    video::Library& library_;
    bool shown_;
  };
  // Whether `text` stands at (x, y) in these colours: drawing it there again
  // changes no pixel. The fill-style label, drawn over the prompts on every
  // pass, is left out.
  bool ShowsText(int16_t x, int16_t y, const std::string& text, int32_t foreground = 1,
                 int32_t background = 0) {
    PointerAside aside(library());
    const int16_t x2 = int16_t(x + 8 * text.size() - 1), y2 = int16_t(y + 15);
    std::vector<int32_t> before = PixelsOutsideLabel(x, y, x2, y2);
    std::string copy = text;
    int16_t px = x, py = y;
    services_->PrintText(px, py, copy, foreground, background);
    return PixelsOutsideLabel(x, y, x2, y2) == before;
  }
  std::vector<int32_t> PixelsOutsideLabel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::vector<int32_t> pixels;
    for (int16_t y = y1; y <= y2; ++y)
      for (int16_t x = x1; x <= x2; ++x)
        if (x >= 88 || y < 340 || y > 355) pixels.push_back(library_->GetPixel(x, y));
    return pixels;
  }
  std::vector<int32_t> Pixels(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::vector<int32_t> pixels;
    for (int16_t y = y1; y <= y2; ++y)
      for (int16_t x = x1; x <= x2; ++x) pixels.push_back(library_->GetPixel(x, y));
    return pixels;
  }
  // DAC entry k as red, green, blue.
  std::array<uint8_t, 3> Dac(uint8_t k) {
    machine().Out(0x3C7, k);
    return {machine().In(0x3C9), machine().In(0x3C9), machine().In(0x3C9)};
  }
  // Row `row` of the 80 by 25 text screen, trailing blanks trimmed.
  std::string TextRow(int row) {
    std::string text;
    for (int column = 0; column < 80; ++column)
      text += char(
          machine().memory().Read8(platform::FarPtr{0xB800, uint16_t(2 * (80 * row + column))}));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // --- Files in the current directory.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(work() / name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(work() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(work() / name); }
  std::vector<std::string> FilesInWork() const { return FilesIn(work()); }
  // The rescue copies made so far, by name.
  std::vector<std::string> RescueCopies() const { return FilesIn(rescueFolder()); }
  static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  void Build() {
    if (machine_) return;
    machine_ = std::make_unique<platform::Machine>(config_, &host_);
    library_ = std::make_unique<video::Library>(*machine_);
    ems_ = std::make_unique<ems::Manager>(*machine_);
    services_ = std::make_unique<gfx::Services>(*library_, *ems_, *machine_);
    editor_ = std::make_unique<Editor>(*machine_, *library_, *services_);
  }

  std::filesystem::path root_;
  platform::MachineConfig config_;
  StepHost host_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<video::Library> library_;
  std::unique_ptr<ems::Manager> ems_;
  std::unique_ptr<gfx::Services> services_;
  std::unique_ptr<Editor> editor_;
};

// The file the writer makes of a 16 by 16 grid of one colour, spelt out.
inline std::string UniformPicture16(const std::string& valueLine) {
  std::string file = "Dravik version 2.5\r\n 16  16 \r\n";
  for (int c = 0; c < 16; ++c) {
    for (int r = 0; r < 16; ++r) file += valueLine;
    file += " 0 \r\n";
  }
  for (int r = 0; r <= 16; ++r) file += " 0 \r\n";
  return file;
}

}  // namespace dravik13::editor::testing

#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/hosts/window/picture_placement.h"
#include "platform/hosts/window/picture_scaling.h"
#include "platform/video_card/display.h"

namespace dravik13::platform::window {

// The desktop window and what it shows: the display's frame, enlarged by a
// whole factor and centred, the desktop's pointer hidden over the picture.
// The picture is drawn straight onto the window's own pixels (shared memory
// with the X server), with no 3-D renderer: a whole-number enlargement needs
// none, and on a desktop without a graphics processor a renderer would bring
// a software 3-D pipeline with its threads and tens of megabytes. Only the
// rows that changed since the last frame are sent.
// Needs SDL's video subsystem started; throws std::runtime_error when the
// window cannot be made.
class SdlWindow {
 public:
  // `scale` fixes the enlargement; without it the window fits the desktop.
  SdlWindow(std::optional<int> scale, std::string_view title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Puts the frame on the screen unless the screen already shows exactly
  // this; an empty frame shows black. Returns whether it presented.
  bool Show(const Frame& frame);
  // Whether the window must be painted again whatever the frame (uncovered, resized).
  bool NeedsPainting() const { return stale_; }
  void OnWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullScreen();
  void Hide();
  void SetTitle(std::string_view title);
  // The picture pixel under a point of the window, clamped into the picture.
  Point PicturePixelAt(int x, int y) const;
  // The desktop's pointer shows only over the bars, never over the picture.
  void TrackPointer(int x, int y);

  // One frame of the desktop's display.
  std::chrono::steady_clock::duration RefreshInterval() const;

 private:
  void FitWindowTo(Size picture);
  bool WindowManagerRuns() const;
  void Present(const Frame& frame, std::optional<RowSpan> rows);
  void Draw(SDL_Surface* surface, const Frame& frame, RowSpan outputRows);
  Size OutputSize() const;  // the window's size in pixels now

  std::optional<int> fixedScale_;
  SDL_Window* window_ = nullptr;
  Size picture_;  // what the program's display shows, in its pixels
  Size output_;   // the window's pixels at the last frame
  std::vector<uint32_t> shownPixels_;
  std::vector<uint32_t> staging_;  // for a window whose pixels are not 0x00RRGGBB
  bool stale_ = true;              // the window needs painting whatever the frame
  bool pointerHidden_ = false;
  enum class FullScreen { kNo, kByWindowManager, kByWindow };
  FullScreen fullScreen_ = FullScreen::kNo;
  Rect windowed_;              // the window's place and size before full screen
  bool wasMaximised_ = false;  // and whether the window manager had maximised it
};

}  // namespace dravik13::platform::window

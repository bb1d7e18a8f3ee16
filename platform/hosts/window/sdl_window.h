#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/hosts/window/picture_placement.h"
#include "platform/video_card/display.h"

namespace platform::window {

// The desktop window and what it shows: the display's frame, enlarged by a
// whole factor and centred, the desktop's pointer hidden over the picture.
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
  void UploadPicture(const Frame& frame);
  void Present();

  std::optional<int> fixedScale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Size textureSize_;
  Size picture_;  // what the program's display shows, in its pixels
  Rect placed_;   // where it is in the renderer's output
  std::vector<uint32_t> shownPixels_;
  bool stale_ = true;  // the window needs painting whatever the frame
  bool pointerHidden_ = false;
  enum class FullScreen { kNo, kByWindowManager, kByWindow };
  FullScreen fullScreen_ = FullScreen::kNo;
  Rect windowed_;  // the window's place and size before full screen
};

}  // namespace platform::window

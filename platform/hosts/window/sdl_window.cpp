#include "platform/hosts/window/sdl_window.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::window {
namespace {

constexpr char kTitle[] = "Dravik 13 v2.5";
// Until the program sets a mode the window is sized for the text screen.
constexpr Size kFirstPicture{640, 400};
// Room the desktop's title bar and frame take around a window.
constexpr Size kDecorations{16, 64};

std::runtime_error SdlFailure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

Size DesktopRoom(SDL_Window* window) {
  int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(display, &usable);
  return Size{usable.w - kDecorations.width, usable.h - kDecorations.height};
}

}  // namespace

SdlWindow::SdlWindow(std::optional<int> scale) : fixedScale_(scale), picture_(kFirstPicture) {
  int factor = fixedScale_ ? *fixedScale_ : FittingScale(picture_, DesktopRoom(nullptr));
  window_ =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       picture_.width * factor, picture_.height * factor, SDL_WINDOW_RESIZABLE);
  if (!window_) throw SdlFailure("cannot open a window");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw SdlFailure("cannot draw in the window");
  }
  SDL_ShowWindow(window_);
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool SdlWindow::Show(const Frame& frame) {
  bool empty = frame.width <= 0 || frame.height <= 0 ||
               frame.pixels.size() < size_t(frame.width) * size_t(frame.height);
  Size picture = empty ? picture_ : Size{frame.width, frame.height};
  if (empty) {
    if (!stale_ && shownPixels_.empty()) return false;
    shownPixels_.clear();
  } else {
    bool same = picture == picture_ && shownPixels_.size() == frame.pixels.size() &&
                std::memcmp(shownPixels_.data(), frame.pixels.data(),
                            frame.pixels.size() * sizeof(uint32_t)) == 0;
    if (same && !stale_) return false;
    if (picture != picture_) FitWindowTo(picture);
    UploadPicture(frame);
    shownPixels_ = frame.pixels;
  }
  Present();
  stale_ = false;
  return true;
}

void SdlWindow::FitWindowTo(Size picture) {
  picture_ = picture;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
  int factor = fixedScale_ ? *fixedScale_ : FittingScale(picture, DesktopRoom(window_));
  SDL_SetWindowSize(window_, picture.width * factor, picture.height * factor);
}

void SdlWindow::UploadPicture(const Frame& frame) {
  Size size{frame.width, frame.height};
  if (!texture_ || textureSize_ != size) {
    if (texture_) SDL_DestroyTexture(texture_);
    // 0x00RRGGBB in a 32-bit word, as the frame holds it.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 size.width, size.height);
    textureSize_ = texture_ ? size : Size{};
  }
  if (texture_)
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * int(sizeof(uint32_t)));
}

void SdlWindow::Present() {
  Size output;
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  placed_ = PlacePicture(picture_, output);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ && !shownPixels_.empty()) {
    SDL_Rect target{placed_.x, placed_.y, placed_.width, placed_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void SdlWindow::OnWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      stale_ = true;
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (pointerHidden_) SDL_ShowCursor(SDL_ENABLE);
      pointerHidden_ = false;
      break;
    default:
      break;
  }
}

void SdlWindow::ToggleFullScreen() {
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

Point SdlWindow::PicturePixelAt(int x, int y) const {
  // Mouse positions come in window units, which differ from the renderer's
  // pixels on a high-density desktop.
  int windowWidth = 1, windowHeight = 1;
  Size output;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  double across = windowWidth > 0 ? double(output.width) / windowWidth : 1.0;
  double down = windowHeight > 0 ? double(output.height) / windowHeight : 1.0;
  Rect placed = PlacePicture(picture_, output);
  return window::PicturePixelAt(placed, picture_, (x + 0.5) * across, (y + 0.5) * down);
}

void SdlWindow::TrackPointer(int x, int y) {
  int windowWidth = 1, windowHeight = 1;
  Size output;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  Rect placed = PlacePicture(picture_, output);
  int px = windowWidth > 0 ? int(int64_t(x) * output.width / windowWidth) : x;
  int py = windowHeight > 0 ? int(int64_t(y) * output.height / windowHeight) : y;
  bool over = placed.Contains(px, py);
  if (over != pointerHidden_) SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
  pointerHidden_ = over;
}

std::chrono::steady_clock::duration SdlWindow::RefreshInterval() const {
  SDL_DisplayMode mode{};
  int rate = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
  if (rate < 30 || rate > 500) rate = 60;  // unknown or implausible: the common rate
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / rate));
}

}  // namespace platform::window

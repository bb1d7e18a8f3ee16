#include "platform/hosts/window/sdl_window.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::window {
namespace {

// Until the program sets a mode the window is sized for the text screen.
constexpr Size kFirstPicture{640, 400};

// Titles are UTF-8 ("cat.gfx (16×16) — Dravik 13"). The desktop's library
// hands a title to the window manager through the C library's character
// type, which is 7-bit until a program sets it, and then drops every title
// that is not plain ASCII: the window takes UTF-8 characters.
void UseUtf8Characters() {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  if (now && (std::strstr(now, "UTF-8") || std::strstr(now, "utf8"))) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::runtime_error SdlFailure(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

int DisplayOf(SDL_Window* window) {
  return window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
}

// The part of the display that panels and docks leave to windows.
Rect UsableArea(SDL_Window* window) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(DisplayOf(window), &usable) != 0)
    SDL_GetDisplayBounds(DisplayOf(window), &usable);
  return Rect{usable.x, usable.y, usable.w, usable.h};
}

// The frame the window manager has drawn around the window, once it has.
WindowFrame FrameOf(SDL_Window* window) {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
    return WindowFrame{};
  return frame;
}

}  // namespace

SdlWindow::SdlWindow(std::optional<int> scale, std::string_view title)
    : fixedScale_(scale), picture_(kFirstPicture) {
  const Rect usable = UsableArea(nullptr);
  const int factor =
      fixedScale_ ? *fixedScale_ : FittingScale(picture_, {usable.width, usable.height});
  const Size size{picture_.width * factor, picture_.height * factor};
  const Point at = PlaceWindow(size, usable, WindowFrame{});
  UseUtf8Characters();
  window_ = SDL_CreateWindow(std::string(title).c_str(), at.x, at.y, size.width, size.height,
                             SDL_WINDOW_RESIZABLE);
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

void SdlWindow::SetTitle(std::string_view title) {
  SDL_SetWindowTitle(window_, std::string(title).c_str());
}

void SdlWindow::FitWindowTo(Size picture) {
  picture_ = picture;
  // A full-screen or maximised window keeps its size; the picture is placed
  // in it at the largest whole factor that fits.
  if (fullScreen_ != FullScreen::kNo || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED))
    return;
  const Rect usable = UsableArea(window_);
  const int factor =
      fixedScale_ ? *fixedScale_ : FittingScale(picture, {usable.width, usable.height});
  const Size size{picture.width * factor, picture.height * factor};
  SDL_SetWindowSize(window_, size.width, size.height);
  // Grown where it stands, the window may now reach past the desktop's edge:
  // then it moves back on, and otherwise stays where the user put it.
  Point at;
  SDL_GetWindowPosition(window_, &at.x, &at.y);
  const WindowFrame frame = FrameOf(window_);
  if (!WindowInside(at, size, usable, frame)) {
    at = PlaceWindow(size, usable, frame);
    SDL_SetWindowPosition(window_, at.x, at.y);
  }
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

// Full screen is the window manager's to give. Without one (a bare X server)
// a request for it goes unanswered, so the window itself drops its border and
// covers the display. Either way the windowed size and place come back after.
void SdlWindow::ToggleFullScreen() {
  stale_ = true;
  switch (fullScreen_) {
    case FullScreen::kNo:
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
      if (WindowManagerRuns()) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullScreen_ = FullScreen::kByWindowManager;
      } else {
        SDL_Rect display{};
        SDL_GetDisplayBounds(DisplayOf(window_), &display);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
        fullScreen_ = FullScreen::kByWindow;
      }
      return;
    case FullScreen::kByWindowManager:
      SDL_SetWindowFullscreen(window_, 0);
      break;
    case FullScreen::kByWindow:
      SDL_SetWindowBordered(window_, SDL_TRUE);
      break;
  }
  SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  fullScreen_ = FullScreen::kNo;
}

void SdlWindow::Hide() {
  SDL_HideWindow(window_);
  SDL_PumpEvents();  // sends the request on its way before the process winds down
}

bool SdlWindow::WindowManagerRuns() const {
  // Only a window manager draws a frame, and every X one does round a
  // resizable window; other desktops always have one.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return true;
  return FrameOf(window_) != WindowFrame{};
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

#include "platform/hosts/window/sdl_window.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

namespace dravik13::platform::window {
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
  // On X the window's pixels are shared memory, never a 3-D renderer's:
  // SDL would otherwise start one only to find out whether it is fast.
  // Other desktops give SDL no pixels of their own; it draws them with the
  // renderer it likes best.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window_)) {
    const std::runtime_error failure = SdlFailure("cannot draw in the window");
    SDL_DestroyWindow(window_);
    throw failure;
  }
  SDL_ShowWindow(window_);
}

SdlWindow::~SdlWindow() { SDL_DestroyWindow(window_); }

bool SdlWindow::Show(const Frame& frame) {
  bool empty = frame.width <= 0 || frame.height <= 0 ||
               frame.pixels.size() < size_t(frame.width) * size_t(frame.height);
  if (empty) {
    if (!stale_ && shownPixels_.empty()) return false;
    shownPixels_.clear();
    Present(frame, std::nullopt);
    return true;
  }
  const Size picture{frame.width, frame.height};
  std::optional<RowSpan> rows = RowSpan{0, frame.height};
  if (picture == picture_ && !stale_) {
    rows = ChangedRows(shownPixels_, frame.pixels, frame.width);
    if (!rows) return false;
  }
  if (picture != picture_) FitWindowTo(picture);
  shownPixels_.assign(frame.pixels.begin(), frame.pixels.end());
  Present(frame, rows);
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

// `rows` of the picture changed; nothing: the screen shows black.
void SdlWindow::Present(const Frame& frame, std::optional<RowSpan> rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;  // stays stale: the next frame tries again
  const Size output{surface->w, surface->h};
  const bool whole = stale_ || output != output_ || !rows;
  output_ = output;
  const Rect placed = PlacePicture(picture_, output);
  RowSpan outputRows = {0, output.height};
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  } else {
    outputRows = OutputRowsOf(*rows, picture_.height, placed);
  }
  if (rows) Draw(surface, frame, outputRows);
  const SDL_Rect changed{0, outputRows.first, output.width, outputRows.end - outputRows.first};
  if (SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0) stale_ = false;
}

void SdlWindow::Draw(SDL_Surface* surface, const Frame& frame, RowSpan outputRows) {
  const Rect placed = PlacePicture(picture_, output_);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
    // The window's pixels are laid out as the frame's: drawn in place.
    ScalePicture(frame, placed, outputRows,
                 {reinterpret_cast<uint32_t*>(pixels), surface->pitch / 4, output_});
  } else {
    const int rows = outputRows.end - outputRows.first;
    staging_.assign(size_t(output_.width) * size_t(std::max(rows, 0)), 0);
    Rect inStaging = placed;
    inStaging.y -= outputRows.first;
    ScalePicture(frame, inStaging, {0, rows},
                 {staging_.data(), output_.width, {output_.width, rows}});
    SDL_ConvertPixels(output_.width, rows, SDL_PIXELFORMAT_RGB888, staging_.data(),
                      output_.width * 4, surface->format->format,
                      pixels + size_t(outputRows.first) * size_t(surface->pitch), surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

Size SdlWindow::OutputSize() const {
  Size size;
  SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
  return size;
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
      wasMaximised_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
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
      // The window manager keeps a maximised window's place and size; set
      // by hand they would make it an ordinary window, placed by its
      // picture's corner rather than its frame's.
      if (wasMaximised_) {
        SDL_MaximizeWindow(window_);
        fullScreen_ = FullScreen::kNo;
        return;
      }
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
  // Mouse positions come in window units, which differ from the window's
  // pixels on a high-density desktop.
  int windowWidth = 1, windowHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const Size output = OutputSize();
  double across = windowWidth > 0 ? double(output.width) / windowWidth : 1.0;
  double down = windowHeight > 0 ? double(output.height) / windowHeight : 1.0;
  Rect placed = PlacePicture(picture_, output);
  return window::PicturePixelAt(placed, picture_, (x + 0.5) * across, (y + 0.5) * down);
}

void SdlWindow::TrackPointer(int x, int y) {
  int windowWidth = 1, windowHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const Size output = OutputSize();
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

}  // namespace dravik13::platform::window

#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "host/common/frame.h"
#include "host/common/png_writer.h"
#include "host/common/script_runner.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/view_layout.h"
#include "pc/pc.h"

namespace zv {
namespace {

class WindowHost : public RealTimeHost {
 public:
  WindowHost(Pc& pc, const WindowOptions& options, std::optional<Script> script)
      : pc_(pc), options_(options), audio_(pc) {
    if (script) runner_.emplace(std::move(*script), options_.cells);
  }
  ~WindowHost() override {
    if (window_) RememberNow();
    pc_.dos.SetCreateObserver(nullptr);
    audio_.Close();
    pc_.AttachTimedInput(nullptr);
    pc_.AttachHost(nullptr);
    if (wakeFd_ >= 0) close(wakeFd_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool Open(std::string& error) {
    int w, h;
    DisplaySize(640, 400, 5, 6, options_.aspect, 1, w, h);
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 1024};
    // Smallest: the picture at its own size, where the desktop has room for it.
    const int minW = std::min(w, usable.w), minH = std::min(h, usable.h);
    const int fits = FitScale(w, h, usable.w, usable.h);
    int scale = options_.scale > 0 ? std::min(options_.scale, fits) : fits;
    if (options_.scale > scale)
      std::fprintf(stderr, "--scale %d does not fit the desktop (%dx%d): using --scale %d\n", options_.scale, usable.w,
                   usable.h, scale);
    w *= scale, h *= scale;
    if (options_.width > 0 && options_.height > 0) {  // the size it was last left at
      w = std::clamp(options_.width, minW, std::max(minW, usable.w));
      h = std::clamp(options_.height, minH, std::max(minH, usable.h));
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options_.placed && OnSomeDisplay(options_.x, options_.y, w)) x = options_.x, y = options_.y;
    window_ = SDL_CreateWindow(
        kTitle, x, y, w, h,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, minW, minH);
    minW_ = minW, minH_ = minH;
    lastW_ = w, lastH_ = h;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    if (options_.sound) {
      std::string audioError;
      audio_.SetVolume(options_.volume);
      if (!audio_.Open(options_.audioDevice, audioError)) std::fprintf(stderr, "%s\n", audioError.c_str());
    }
    if (options_.fullscreen) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    if (Uint32 type = SDL_RegisterEvents(1); type != static_cast<Uint32>(-1)) wakeEvent_ = type;
    WatchConnection();
    start_ = SDL_GetPerformanceCounter();
    pc_.dos.SetCreateObserver([this](const std::filesystem::path& path) { NoteExport(path); });
    pc_.AttachHost(this);
    if (runner_) pc_.AttachTimedInput(&*runner_);
    Present(true);
    return true;
  }

  std::string ScriptLeftover() const { return runner_ ? runner_->Leftover() : std::string(); }

  int64_t RealNow() const override {
    return static_cast<int64_t>((SDL_GetPerformanceCounter() - start_) * 1e9 / SDL_GetPerformanceFrequency());
  }

  bool AwaitInput(int64_t until) override {
    if (HandlePending()) return true;
    int64_t now = RealNow();
    if (until <= now) return false;
    // Whole milliseconds, rounded up: waking early would only mean polling again.
    int64_t ms = std::min<int64_t>((until - now + 999'999) / 1'000'000, 1000);
    if (xFd_ >= 0) return AwaitConnection(static_cast<int>(ms));
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, static_cast<int>(ms));
    lastPump_ = RealNow();  // it read the window's queue as it returned: the next poll need not
    if (!got) return false;
    bool any = Handle(e);
    return HandlePending() || any;
  }

  // The audio thread ran a tick the program may wait on: an event of our own ends the wait.
  void WakeFromTick() override {
    if (wakeFd_ >= 0) {
      uint64_t one = 1;
      [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
      return;
    }
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

  // At most one present a retrace, however often the program polls: a change seen in a frame
  // already presented waits for the next one. A notice in the title ends in time too.
  int64_t Show() override {
    const int64_t notice = NoticeEnds();
    if (geometryChangedAt_ >= 0 && RealNow() - geometryChangedAt_ >= kSettleNs) RememberNow();
    if (minimised_ || State() == shown_) return notice;
    int64_t frameNo = pc_.Now() / VideoCard::kFrameNs;
    if (frameNo == lastFrameNo_) return std::min(notice, (frameNo + 1) * VideoCard::kFrameNs);
    if (Present(false)) lastFrameNo_ = frameNo;
    return notice;
  }

  // The title says it for a while, standard error for good (the caller has said it there).
  void Notice(std::string_view line) override {
    notice_ = std::string(line);
    noticeUntil_ = RealNow() + kNoticeNs;
    UpdateTitle();
  }

 private:
  // Reading the window system's queue costs system calls (a dozen a read under X), and a program
  // polls several devices in a row: read it at most once a millisecond, and in between hand over
  // only what SDL already holds. Input waits no more than that millisecond.
  bool HandlePending() {
    if (int64_t now = RealNow(); now - lastPump_ >= kPumpNs) {
      if (xFd_ < 0 || MayHaveEvents(now)) Pump(now);
      lastPump_ = now;
    }
    return HandleQueued();
  }
  static constexpr int64_t kPumpNs = 1'000'000;

  bool HandleQueued() {
    bool any = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) any |= Handle(e);
    return any;
  }

  void Pump(int64_t now) {
    SDL_PumpEvents();
    lastFullPump_ = now;
    xTalked_ = false;
  }

  // Under X, SDL's reading of the queue costs a dozen system calls even when nothing came, and
  // its wait reads it twice more: the host watches the connection itself and lets SDL read it
  // only when it has something, when a signal ended the wait (SDL turns SIGINT into a quit),
  // every 100 ms while the program runs anyway, or when something of ours talked to the server
  // since (a reply can bring events along, which then wait in Xlib's queue, not on the
  // connection).
  void WatchConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) xFd_ = ConnectionNumber(info.info.x11.display);
  }

  bool MayHaveEvents(int64_t now) {
    if (xTalked_ || now - lastFullPump_ >= kFullPumpNs) return true;
    pollfd fd{xFd_, POLLIN, 0};
    return poll(&fd, 1, 0) != 0;
  }
  static constexpr int64_t kFullPumpNs = 100'000'000;

  bool AwaitConnection(int ms) {
    if (xTalked_) {
      Pump(RealNow());
      if (HandleQueued()) return true;
    }
    pollfd fds[2] = {{xFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int ready = poll(fds, 2, ms);
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    int64_t now = RealNow();
    if (ready < 0 || fds[0].revents != 0 || now - lastFullPump_ >= kFullPumpNs) Pump(now);  // a signal, X, or time
    lastPump_ = now;
    return HandleQueued();
  }

  // True when the event gave the program something.
  bool Handle(const SDL_Event& e) {
    xTalked_ = true;  // what an event does may talk to the server
    switch (e.type) {
      case SDL_SYSWMEVENT: NoteXKey(*e.syswm.msg); return false;
      case SDL_QUIT: pc_.RequestClose(); return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: pc_.RequestClose(); return true;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: NoteGeometry(); [[fallthrough]];
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            minimised_ = false;
            Present(true);
            break;
          case SDL_WINDOWEVENT_MOVED: NoteGeometry(); break;
          case SDL_WINDOWEVENT_LEAVE: SDL_ShowCursor(SDL_ENABLE); break;
        }
        return false;
      case SDL_KEYDOWN: return Key(e.key);
      case SDL_KEYUP:
        if (e.key.keysym.scancode < released_.size()) released_[e.key.keysym.scancode] = true;
        return false;
      case SDL_MOUSEMOTION: Pointer(e.motion.x, e.motion.y); return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button < 0) return false;
        Pointer(e.button.x, e.button.y);
        pc_.mouse.HostButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
      }
      default: return false;
    }
  }

  bool Key(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const uint16_t mod = k.keysym.mod;
    const bool alt = mod & KMOD_ALT;
    // SDL calls a press a repeat when it saw no release since the last one, and under X it drops a
    // release followed at once by a press of the same key as autorepeat's: a key typed again
    // within a millisecond (a macro, a remote desktop, XTest). A press after its key's release,
    // at SDL's level or the X server's, is a new press.
    bool releasedBefore = std::exchange(xPressAfterRelease_, false);
    if (sc < released_.size()) releasedBefore |= std::exchange(released_[sc], false);
    const bool autorepeat = k.repeat && !releasedBefore;
    if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
      if (!autorepeat) ToggleFullscreen();
      return false;
    }
    if (sc == SDL_SCANCODE_F12) {
      if (!autorepeat) Screenshot();
      return false;
    }
    if (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) return false;  // Shift on its way to a !
    std::optional<BiosKey> bios = SubstituteFor(sc, mod);
    if (!bios) bios = BiosKeyFor(sc, mod);
    if (!bios) return false;
    // A held key repeats only as fast as the program takes it: no backlog to run on after.
    if (autorepeat && pc_.keyboard.Unread() > 0) return false;
    pc_.keyboard.HostKey(bios->ascii, bios->scan);
    return true;
  }

  // The X server's own key events, each just before SDL's event for it: whether a press came
  // after a release of its key (held keys repeat as presses alone, the server's autorepeat being
  // detectable).
  void NoteXKey(const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg.msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return;
    const unsigned code = x.xkey.keycode & 0xFF;
    if (x.type == KeyPress) xPressAfterRelease_ = !std::exchange(xKeyDown_[code], true);
    else xKeyDown_[code] = false;
  }

  static bool OnSomeDisplay(int x, int y, int w) {
    // The title bar's middle on a display: the window can be taken and moved.
    const int cx = x + w / 2, cy = y + 8;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) == 0 && cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h) return true;
    }
    return false;
  }

  // The window's size and place in a window (fullscreen has its own), once the user changed them.
  void NoteGeometry() {
    // Our own idea of fullscreen: SDL's flag can lag the window's size on its way in and out.
    if (options_.fullscreen || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    int w, h, x, y;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < minW_ || h < minH_) {  // a desktop that does not keep the window's smallest size
      SDL_SetWindowSize(window_, std::max(w, minW_), std::max(h, minH_));
      return;
    }
    SDL_GetWindowPosition(window_, &x, &y);
    // The desktop's first placing of the window is not the user's doing.
    if (!placeKnown_) {
      placeKnown_ = true;
      lastX_ = x, lastY_ = y;
    }
    const bool sized = w != lastW_ || h != lastH_, moved = x != lastX_ || y != lastY_;
    lastW_ = w, lastH_ = h, lastX_ = x, lastY_ = y;
    if (!sized && !moved) return;
    if (sized) options_.width = w, options_.height = h;
    if (moved) options_.placed = true, options_.x = x, options_.y = y;
    geometryChangedAt_ = RealNow();
  }

  // Told once the window has settled (a drag is many moves) and when it closes.
  void RememberNow() {
    if (geometryChangedAt_ < 0) return;
    geometryChangedAt_ = -1;
    if (options_.changed) options_.changed(options_);
  }
  static constexpr int64_t kSettleNs = 500'000'000;

  int64_t NoticeEnds() {
    if (noticeUntil_ < 0) return kNoDeadline;
    if (RealNow() < noticeUntil_) return noticeUntil_;
    noticeUntil_ = -1;
    notice_.clear();
    UpdateTitle();
    return kNoDeadline;
  }
  static constexpr int64_t kNoticeNs = 2'000'000'000;

  // A notice, else the question the program asks, else where exports go.
  void UpdateTitle() {
    std::string title = kTitle;
    if (!notice_.empty()) title += " - " + notice_;
    else if (!titlePrompt_.empty()) title += " - " + titlePrompt_;
    else if (!exportFolder_.empty()) title += " - exports in " + exportFolder_;
    xTalked_ = true;
    SDL_SetWindowTitle(window_, title.c_str());
  }
  void Pointer(int wx, int wy) {
    // Window coordinates are in points; the layout is in output pixels.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    int x = ww > 0 ? wx * ow / ww : wx, y = wh > 0 ? wy * oh / wh : wy;
    int px, py;
    bool inside = WindowToPicture(layout_, frame_.width, frame_.height, x, y, px, py);
    if (frame_.width == 720) px = px * 8 / 9;  // 9-dot text cells: the driver counts 8 a cell
    SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
    pc_.HostPointer(px, py);
  }

  // An export gives no sign on the DOS screen: the first one is named on standard error, and the
  // title says where they go from then on.
  void NoteExport(const std::filesystem::path& path) {
    if (exportNoted_ || path.filename().string().rfind("ZV17#", 0) != 0) return;
    exportNoted_ = true;
    xTalked_ = true;
    std::fprintf(stderr, "article exported to %s (exports are saved in that folder)\n", path.c_str());
    exportFolder_ = Tilde(path.parent_path().string());
    UpdateTitle();
  }

  static std::string Tilde(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home && *home && path.rfind(std::string(home) + "/", 0) == 0) return "~" + path.substr(std::strlen(home));
    return path;
  }

  // In fullscreen the keyboard is the program's: the desktop's own combinations (Alt-F4, Alt-F2,
  // Ctrl-F1...) reach it too, as they would a PC.
  void ToggleFullscreen() {
    const bool full = options_.fullscreen;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowKeyboardGrab(window_, full ? SDL_FALSE : SDL_TRUE);
    options_.fullscreen = !full;
    geometryChangedAt_ = RealNow();
    Present(true);
  }

  void Screenshot() {
    Frame shot;
    RenderFrame(pc_, pc_.Now(), shot, options_.cells);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "ZV17_%03d.PNG", n);
      std::filesystem::path path = pc_.dos.Directory() / name;
      if (std::filesystem::exists(path, ec)) continue;
      if (auto whole = std::filesystem::absolute(path, ec); !ec) path = whole.lexically_normal();  // said as a path
      std::string error;
      if (!WritePng(path.string(), shot, error)) {
        std::fprintf(stderr, "screenshot not saved: %s\n", error.c_str());
        Notice("screenshot not saved");
      } else {
        std::fprintf(stderr, "screenshot saved to %s\n", path.c_str());
        Notice("screenshot saved to " + Tilde(path.string()));
      }
      return;
    }
    std::fprintf(stderr, "screenshot not saved: ZV17_000.PNG to ZV17_999.PNG all exist\n");
    Notice("screenshot not saved: ZV17_000.PNG to ZV17_999.PNG all exist");
  }

  ShownState State() const { return ShownStateOf(pc_); }

  // A question on the DOS screen (zv17b's start-up) is named in the title too, where a user
  // whose eyes are elsewhere sees that the program waits for an answer.
  void ShowPromptInTitle() {
    std::string prompt = PromptAtCursor(pc_);
    if (prompt == titlePrompt_) return;
    titlePrompt_ = prompt;
    UpdateTitle();
  }

  // Draws a new frame when the picture changed (or `force`, after a resize or expose); true when
  // it drew. A change the screen does not show (the hidden page drawn, a colour set to what it
  // was) costs no drawing.
  bool Present(bool force) {
    ShownState s = State();
    if (!force && s == shown_) return false;
    xTalked_ = true;
    if (!(s == shown_) || frame_.pixels.empty()) {
      shown_ = s;
      RenderFrame(pc_, pc_.Now(), rendered_, options_.cells);
      ShowPromptInTitle();
      bool same =
          rendered_.width == frame_.width && rendered_.height == frame_.height && rendered_.pixels == frame_.pixels;
      std::swap(rendered_, frame_);
      if (same && !force) return false;
    }
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    layout_ = FitPicture(frame_.width, frame_.height, frame_.aspectX, frame_.aspectY, options_.aspect, ow, oh);
    // The stretch is done here, sharp; the texture is shown pixel for pixel.
    if (!texture_ || layout_.w != textureW_ || layout_.h != textureH_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, layout_.w, layout_.h);
      if (!texture_) return false;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      textureW_ = layout_.w, textureH_ = layout_.h;
      view_.Invalidate();
    }
    if (OutputRows rows = view_.Update(frame_, layout_.w, layout_.h); rows.end > rows.first) {
      SDL_Rect changed{0, rows.first, layout_.w, rows.end - rows.first};
      SDL_UpdateTexture(texture_, &changed, view_.Pixels().data() + static_cast<size_t>(rows.first) * layout_.w,
                        layout_.w * static_cast<int>(sizeof(uint32_t)));
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{layout_.x, layout_.y, layout_.w, layout_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
  }

  static constexpr const char* kTitle = "Zentravolia 17";

  Pc& pc_;
  WindowOptions options_;
  bool exportNoted_ = false;
  std::string exportFolder_;
  std::string notice_;
  int64_t noticeUntil_ = -1;
  int lastW_ = 0, lastH_ = 0, lastX_ = 0, lastY_ = 0;  // the window as last seen in a window
  bool placeKnown_ = false;
  int minW_ = 0, minH_ = 0;
  int64_t geometryChangedAt_ = -1;  // the user changed size, place or fullscreen: tell when settled
  SdlAudio audio_;
  std::optional<ScriptRunner> runner_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  Frame frame_, rendered_;
  SharpView view_;
  ViewLayout layout_;
  ShownState shown_;
  std::string titlePrompt_;
  Uint64 start_ = 0;
  Uint32 wakeEvent_ = SDL_USEREVENT;
  int64_t lastFrameNo_ = -1;
  int64_t lastPump_ = INT64_MIN / 2;      // when the window system's queue was last read
  int64_t lastFullPump_ = INT64_MIN / 2;  // ... by SDL
  bool xTalked_ = true;                   // since then, something of ours may have talked to the X server
  int xFd_ = -1;                          // the X connection, when the host watches it itself
  int wakeFd_ = -1;                       // WakeFromTick's signal to that watch
  bool minimised_ = false;
  std::array<bool, SDL_NUM_SCANCODES> released_{};  // a KEYUP since the key's last press
  std::array<bool, 256> xKeyDown_{};                // the X server's view, by its keycodes
  bool xPressAfterRelease_ = false;                 // the X press just seen followed a release of its key
};

}  // namespace

std::vector<std::string> ListSoundDevices(std::string& error) { return SdlAudio::DeviceNames(error); }

ProgramResult RunInWindow(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine,
                          const WindowOptions& window, std::optional<Script> script, std::string& error, bool& ran) {
  ran = false;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return {};
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the X server's key events (WindowHost::NoteXKey)
  ProgramResult result;
  {
    WindowHost host(pc, window, std::move(script));
    if (!host.Open(error)) {
      SDL_Quit();
      return {};
    }
    ran = true;
    result = RunProgram(pc, entry, commandLine);
    if (std::string left = host.ScriptLeftover(); !result.endedByHost && !left.empty())
      std::fprintf(stderr, "script: %s (the program ended first)\n", left.c_str());
  }
  SDL_Quit();
  return result;
}

}  // namespace zv

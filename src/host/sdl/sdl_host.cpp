#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/common/frame.h"
#include "host/common/png_writer.h"
#include "host/common/script_runner.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/view_layout.h"
#include "pc/pc.h"

namespace zv {
namespace {

constexpr int64_t kMinimisedWaitNs = 100'000'000;  // a hidden window wakes ten times a second

class WindowHost : public HostLink {
 public:
  WindowHost(Pc& pc, const WindowOptions& options, std::optional<Script> script)
      : pc_(pc), options_(options), audio_(pc) {
    if (script) runner_.emplace(std::move(*script));
  }
  ~WindowHost() override {
    audio_.Close();
    pc_.AttachHost(nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool Open(std::string& error) {
    int scale = options_.scale;
    int w, h;
    DisplaySize(640, 400, 5, 6, options_.aspect, 1, w, h);
    if (scale <= 0) {
      SDL_Rect usable{0, 0, 1280, 960};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 960};
      scale = std::max(1, std::min(usable.w * 9 / 10 / w, usable.h * 9 / 10 / h));
    }
    window_ = SDL_CreateWindow("Zentravolia 17", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                               h * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                              (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    if (options_.sound) {
      std::string audioError;
      if (!audio_.Open(audioError))
        std::fprintf(stderr, "no audio device (%s): running without sound\n", audioError.c_str());
    }
    start_ = SDL_GetPerformanceCounter();
    pc_.AttachHost(this);
    Present(true);
    return true;
  }

  void Idle(int64_t deadline) override {
    if (HandlePending()) {
      AdvanceToReal(deadline);
      PresentAtRetrace();
      return;
    }
    if (runner_ && runner_->Step(pc_)) return;
    int64_t now = RealNow();
    // Wake for the next retrace only when it has something new to show; otherwise sleep until an
    // event, the text mode's next blink phase, or a quarter second at most, so an idle menu costs
    // next to nothing.
    int64_t wake = std::min(deadline, now + kIdleWaitNs);
    if (!(State() == shown_)) {
      wake = std::min(wake, NextFrame(now));
    } else if (pc_.video.Mode() == VideoMode::Text80x25) {
      constexpr int64_t kBlinkStepNs = VideoCard::kFrameNs * 8;
      wake = std::min(wake, (pc_.Now() / kBlinkStepNs + 1) * kBlinkStepNs + (now - pc_.Now()));
    }
    if (minimised_) wake = std::max(wake, std::min(deadline, now + kMinimisedWaitNs));
    if (runner_ && !runner_->Finished(pc_.Now())) wake = std::min(wake, std::max(runner_->DueAt(), pc_.Now() + 1));
    int64_t waitMs = (wake - now) / 1'000'000;
    SDL_Event e;
    if (waitMs > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(waitMs, 1000)))) Handle(e);
    HandlePending();
    AdvanceToReal(deadline);
    PresentAtRetrace();
  }

 private:
  // PC time follows real time from the start, but never passes the poll's deadline (so a wait
  // for the retrace does not skip it) and always moves.
  int64_t RealNow() const {
    return static_cast<int64_t>((SDL_GetPerformanceCounter() - start_) * 1e9 / SDL_GetPerformanceFrequency());
  }
  void AdvanceToReal(int64_t deadline) { pc_.AdvanceTo(std::max(std::min(RealNow(), deadline), pc_.Now() + 1)); }
  static constexpr int64_t kIdleWaitNs = 250'000'000;
  static int64_t NextFrame(int64_t ns) { return (ns / VideoCard::kFrameNs + 1) * VideoCard::kFrameNs; }

  bool HandlePending() {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) any |= Handle(e);
    return any;
  }

  // True when the event gave the program something.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        pc_.RequestClose();
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            pc_.RequestClose();
            return true;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            minimised_ = false;
            Present(true);
            break;
          case SDL_WINDOWEVENT_LEAVE:
            SDL_ShowCursor(SDL_ENABLE);
            break;
        }
        return false;
      case SDL_KEYDOWN:
        return Key(e.key);
      case SDL_MOUSEMOTION:
        Pointer(e.motion.x, e.motion.y);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button < 0) return false;
        Pointer(e.button.x, e.button.y);
        pc_.mouse.HostButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
      }
      default:
        return false;
    }
  }

  bool Key(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const uint16_t mod = k.keysym.mod;
    const bool alt = mod & KMOD_ALT;
    if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
      if (!k.repeat) ToggleFullscreen();
      return false;
    }
    if (sc == SDL_SCANCODE_F12) {
      if (!k.repeat) Screenshot();
      return false;
    }
    std::optional<BiosKey> bios = BiosKeyFor(sc, mod);
    if (!bios) return false;
    pc_.keyboard.Push(bios->ascii, bios->scan);
    return true;
  }

  void Pointer(int wx, int wy) {
    // Window coordinates are in points; the layout is in output pixels.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    int x = ww > 0 ? wx * ow / ww : wx, y = wh > 0 ? wy * oh / wh : wy;
    int px, py;
    bool inside = WindowToPicture(layout_, frame_.width, frame_.height, x, y, px, py);
    SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
    pc_.HostPointer(px, py);
  }

  void ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Present(true);
  }

  void Screenshot() {
    Frame shot;
    RenderFrame(pc_, pc_.Now(), shot);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "ZV17_%03d.PNG", n);
      std::filesystem::path path = pc_.dos.Directory() / name;
      if (std::filesystem::exists(path, ec)) continue;
      std::string error;
      if (!WritePng(path.string(), shot, error)) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
      return;
    }
    std::fprintf(stderr, "screenshot: ZV17_000.PNG to ZV17_999.PNG all exist\n");
  }

  ShownState State() const { return ShownStateOf(pc_); }

  // At most one present a retrace, however often the program polls.
  void PresentAtRetrace() {
    int64_t frameNo = pc_.Now() / VideoCard::kFrameNs;
    if (minimised_ || frameNo == lastFrameNo_) return;
    lastFrameNo_ = frameNo;
    Present(false);
  }

  // Draws a new frame when the picture changed (or `force`, after a resize or expose).
  void Present(bool force) {
    ShownState s = State();
    if (!force && s == shown_) return;
    if (!(s == shown_) || frame_.pixels.empty()) {
      shown_ = s;
      RenderFrame(pc_, pc_.Now(), frame_);
    }
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    layout_ = FitPicture(frame_.width, frame_.height, frame_.aspectX, frame_.aspectY, options_.aspect, ow, oh);
    const int tw = frame_.width * layout_.prescaleX, th = frame_.height * layout_.prescaleY;
    if (!texture_ || tw != textureW_ || th != textureH_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, tw, th);
      if (!texture_) return;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
      textureW_ = tw, textureH_ = th;
    }
    ScaleNearest(frame_, layout_.prescaleX, layout_.prescaleY, scaled_);
    SDL_UpdateTexture(texture_, nullptr, scaled_.data(), tw * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{layout_.x, layout_.y, layout_.w, layout_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  Pc& pc_;
  WindowOptions options_;
  SdlAudio audio_;
  std::optional<ScriptRunner> runner_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  Frame frame_;
  std::vector<uint32_t> scaled_;
  ViewLayout layout_;
  ShownState shown_;
  Uint64 start_ = 0;
  int64_t lastFrameNo_ = -1;
  bool minimised_ = false;
};

}  // namespace

ProgramResult RunInWindow(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine,
                          const WindowOptions& window, std::optional<Script> script, std::string& error,
                          bool& ran) {
  ran = false;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return {};
  }
  ProgramResult result;
  {
    WindowHost host(pc, window, std::move(script));
    if (!host.Open(error)) {
      SDL_Quit();
      return {};
    }
    ran = true;
    result = RunProgram(pc, entry, commandLine);
  }
  SDL_Quit();
  return result;
}

}  // namespace zv

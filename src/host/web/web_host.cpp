// The page's side is zv.js (Module.zv). The program runs on the page's main thread; a poll that
// may wait suspends it (ASYNCIFY) until an event or the time the PC's idle model gives, so an
// idle reader costs nothing.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "host/common/bios_keys.h"
#include "pc/keyboard.h"
#include "pc/opl2/opl2.h"
#include "pc/pc.h"
#include "pc/zoz2.h"

#ifdef ZV_WEB_NO_ASYNCIFY
// Only to measure what ASYNCIFY costs: the program never gives the thread back, so only scripted
// runs (virtual time) work.
EM_JS(double, zv_web_wait, (double ms), { return 0; });
#else
EM_ASYNC_JS(double, zv_web_wait, (double ms), { return await Module.zv.wait(ms); });
#endif
EM_JS(int, zv_web_next_event, (int* out), { return Module.zv.nextEvent(out >> 2); });
EM_JS(void, zv_web_present,
      (const uint8_t* rgba, int w, int h, int aspectX, int aspectY, int textMode, double renderMs),
      { Module.zv.present(rgba, w, h, aspectX, aspectY, textMode, renderMs); });
EM_JS(int, zv_web_may_draw, (), { return Module.zv.mayDraw(); });
EM_JS(int, zv_web_audio_wanted, (), { return Module.zv.audioWanted(); });
EM_JS(void, zv_web_audio_push, (const int16_t* samples, int n), { Module.zv.audioPush(samples >> 1, n); });
EM_JS(double, zv_web_audio_next_ms, (), { return Module.zv.audioNextMs(); });
EM_JS(void, zv_web_wake_up, (), { Module.zv.wakeUp(); });

namespace zv {
namespace {
WebHost* feedingHost = nullptr;      // the host whose sound the worklet asks for
WebScreen* showingScreen = nullptr;  // the screen whose next picture the page asks for
Pc* waitingPc = nullptr;             // the PC whose program sleeps in a wait for input
}  // namespace
}  // namespace zv

// The page's animation frame, while the program sleeps, when the PC's picture changed in the
// frame before (which had one drawn already): the picture as it stands now.
extern "C" EMSCRIPTEN_KEEPALIVE void zv_web_show_frame() {
  if (zv::showingScreen) zv::showingScreen->Show();
}

// The worklet's request for samples, while the program sleeps in a wait: its buffer is topped
// up (the ticks and the card's samples, as the window host's audio thread renders them). The
// program sleeps on, as it does on the window host while its audio thread runs the ticks.
extern "C" EMSCRIPTEN_KEEPALIVE void zv_web_feed_audio() {
  if (zv::feedingHost) zv::feedingHost->FeedAudio(true);
}

// The page is being hidden or left: the program writes what its exit would write (the files'
// writes reach the page as any other). Only while it waits for input, between its own steps,
// never in the middle of a file operation. 1 when it did.
extern "C" EMSCRIPTEN_KEEPALIVE int zv_web_save_on_leave() {
  if (!zv::waitingPc) return 0;
  zv::waitingPc->SaveOnLeave();
  return 1;
}

namespace zv {
namespace {

// Events as zv.js queues them: a type and three numbers.
enum EventType { kNone = 0, kKey = 1, kPointer = 2, kButton = 3, kClose = 4, kAudio = 5 };
enum KeyModBits { kShift = 1, kCtrl = 2, kAlt = 4, kCaps = 8, kRepeat = 16 };

int64_t WallNs() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

}  // namespace

int64_t YieldToPage(int64_t ns) { return static_cast<int64_t>(zv_web_wait(static_cast<double>(ns) / 1e6) * 1e6); }

WebScreen::WebScreen(Pc& pc) : pc_(pc) { showingScreen = this; }

WebScreen::~WebScreen() {
  if (showingScreen == this) showingScreen = nullptr;
}

int64_t WebScreen::Show(bool force) {
  ShownState s = ShownStateOf(pc_);
  if (!force && s == shown_) return kNoDeadline;
  if (!force && !zv_web_may_draw()) return kNoDeadline;  // the page asks again in its next frame
  shown_ = s;
  const double start = emscripten_get_now();
  RenderFrame(pc_, pc_.Now(), frame_);
  // 0xRRGGBB to the canvas's bytes R, G, B, 255: one little-endian word a pixel.
  rgba_.resize(frame_.pixels.size());
  for (size_t i = 0; i < frame_.pixels.size(); ++i) {
    uint32_t p = frame_.pixels[i];
    rgba_[i] = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  zv_web_present(reinterpret_cast<const uint8_t*>(rgba_.data()), frame_.width, frame_.height, frame_.aspectX,
                 frame_.aspectY, pc_.video.Mode() == VideoMode::Text80x25, emscripten_get_now() - start);
  return kNoDeadline;
}

WebHost::WebHost(Pc& pc) : pc_(pc), screen_(pc) {
  // As in the window: a song's start or stop fades the sound of that moment out (20 ms).
  pc_.timer.SetTickVectorObserver([this] { pc_.audio.StartFade(opl2::kSampleRate / 50); });
  // A program that never speaks to the card (zv17b) needs no samples made 50 times a second:
  // the sound starts with the card's first write.
  pc_.audio.SetWriteTap([this](uint64_t, uint8_t, uint8_t) { cardUsed_ = true; });
  start_ = WallNs();
  lastYield_ = start_;
  pc_.AttachHost(this);
}

WebHost::~WebHost() {
  feedingHost = nullptr;
  pc_.audio.SetWriteTap(nullptr);
  pc_.timer.SetTickVectorObserver(nullptr);
  if (audio_) pc_.SetTicksFromAudio(false);
  pc_.AttachHost(nullptr);
}

int64_t WebHost::RealNow() const { return std::max(WallNs(), heldUntil_) - start_; }

// A tick the worklet's request ran, which the sleeping program waits on: its wait ends now.
void WebHost::WakeFromTick() { zv_web_wake_up(); }

bool WebHost::AwaitInput(int64_t until) {
  StartAudio();
  FeedAudio();
  if (Drain()) return true;
  int64_t now = RealNow();
  waitingPc = &pc_;
  if (until > now) {
    // To the page's clock, which a held real time is ahead of.
    heldUntil_ = std::max(heldUntil_, YieldToPage(until + start_ - WallNs()));
  } else if (WallNs() - lastYield_ > kYieldEveryNs) {
    YieldToPage(0);
  } else {
    waitingPc = nullptr;
    return false;
  }
  waitingPc = nullptr;
  lastYield_ = WallNs();
  FeedAudio();
  return Drain();
}

void WebHost::StartAudio() {
  if (audio_ || !audioReady_ || !cardUsed_) return;
  pc_.audio.SetWriteTap(nullptr);
  // From now on the ticks come with the samples, as on the window host's audio thread.
  audio_ = true;
  feedingHost = this;
  nextFeed_ = 0;
  pc_.SetTicksFromAudio(true);
  FeedAudio();
}

void WebHost::FeedAudio(bool due) {
  if (!audio_ || (!due && WallNs() < nextFeed_)) return;
  int wanted = zv_web_audio_wanted();
  if (wanted > 0) {
    samples_.resize(static_cast<size_t>(wanted));
    pc_.RenderAudio(samples_.data(), samples_.size());
    zv_web_audio_push(samples_.data(), wanted);
  }
  nextFeed_ = static_cast<int64_t>(zv_web_audio_next_ms() * 1e6);
}

bool WebHost::Drain() {
  bool any = false;
  int e[4];
  while (int type = zv_web_next_event(e)) {
    switch (type) {
      case kKey: any |= Key(static_cast<uint16_t>(e[0]), e[1], static_cast<char32_t>(e[2])); break;
      case kPointer:
        pc_.HostPointer(e[0], e[1]);
        any = true;
        break;
      case kButton:
        pc_.mouse.HostButton(e[0], e[1] != 0);
        any = true;
        break;
      case kClose:
        pc_.RequestClose();
        any = true;
        break;
      case kAudio:
        audioReady_ = true;
        StartAudio();
        break;
    }
  }
  return any;
}

bool WebHost::Key(uint16_t code, int mods, char32_t text) {
  KeyModifiers m{(mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0, (mods & kCaps) != 0};
  std::optional<BiosKey> k = SubstituteForUsage(code, m, false);  // Alt+digit, Alt+Shift+digit
  if (!k) k = BiosKeyForUsage(code, m);
  if (!k) return false;
  // A held key repeats only as fast as the program takes it: no backlog to run on after.
  if ((mods & kRepeat) && pc_.keyboard.Unread() > 0) return false;
  // The character the layout gives (a Hungarian keyboard's ő), where ZOZ-2 has it.
  if (k->ascii >= 32 && text >= 32 && !m.ctrl && !m.alt) {
    if (auto z = Zoz2FromUnicode(text)) k->ascii = *z;
  }
  pc_.keyboard.HostKey(k->ascii, k->scan);
  return true;
}

WebScriptHost::WebScriptHost(Pc& pc, Script script) : pc_(pc), headless_(pc, std::move(script)), screen_(pc) {
  pc_.AttachHost(this);  // in place of the headless host, which attached itself
  lastYield_ = WallNs();
}

WebScriptHost::~WebScriptHost() { pc_.AttachHost(nullptr); }

void WebScriptHost::Idle(int64_t deadline) {
  headless_.Idle(deadline);
  if (WallNs() - lastYield_ > kYieldEveryNs) {
    screen_.Show();
    YieldToPage(0);
    lastYield_ = WallNs();
  }
}

}  // namespace zv

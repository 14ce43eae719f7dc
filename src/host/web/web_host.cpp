// The web page as a host: the canvas, the keyboard, the pointer and Web Audio, reached through
// the page's own script (zv.js). The program runs on the page's main thread; a poll that finds
// nothing suspends it (ASYNCIFY) until an event or the next deadline, so an idle reader costs
// nothing.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "host/common/bios_keys.h"
#include "host/common/frame.h"
#include "host/headless/headless_host.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "pc/zoz2.h"

// The page's side, in zv.js; Module.zv is the page's host object.
#ifdef ZV_WEB_NO_ASYNCIFY
// Only to measure what ASYNCIFY costs: the program never gives the thread back, so only scripted
// runs (virtual time) work.
EM_JS(void, zv_web_wait, (double ms), {});
#else
EM_ASYNC_JS(void, zv_web_wait, (double ms), { await Module.zv.wait(ms); });
#endif
EM_JS(int, zv_web_next_event, (int* out), { return Module.zv.nextEvent(out >> 2); });
EM_JS(void, zv_web_present,
      (const uint8_t* rgba, int w, int h, int aspectX, int aspectY, int textMode, double renderMs),
      { Module.zv.present(rgba, w, h, aspectX, aspectY, textMode, renderMs); });
EM_JS(int, zv_web_frame_pending, (), { return Module.zv.framePending(); });
EM_JS(int, zv_web_audio_wanted, (), { return Module.zv.audioWanted(); });
EM_JS(void, zv_web_audio_push, (const int16_t* samples, int n), { Module.zv.audioPush(samples >> 1, n); });
EM_JS(double, zv_web_audio_next_ms, (), { return Module.zv.audioNextMs(); });

namespace zv {
namespace {

// Events as zv.js queues them: a type and three numbers.
enum EventType { kNone = 0, kKey = 1, kPointer = 2, kButton = 3, kClose = 4, kAudio = 5 };
enum KeyModBits { kShift = 1, kCtrl = 2, kAlt = 4, kCaps = 8 };

constexpr int64_t kIdleWaitNs = 250'000'000;
// However busy the program, the page gets the thread back this often to draw and take input.
constexpr int64_t kYieldEveryNs = 15'000'000;
// How long an Esc waits for a digit that makes it an Alt-F or Ctrl-F key (as in the terminal).
constexpr int64_t kEscPrefixNs = 400'000'000;
constexpr char kShiftedDigits[] = "!@#$%^&*()";
// A program's pass polls several devices (keys, then each button); input that arrives while one
// of them waits must not leave the next ones waiting in turn before the pass sees it. After a
// delivery this many open-ended polls return at once.
constexpr int kPollsAfterInput = 8;

int64_t WallNs() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

}  // namespace

WebAudio::WebAudio(Pc& pc) : pc_(pc) {
  opl2::Reset(chip_);
  pc_.opl.AttachSink(this);
}

WebAudio::~WebAudio() { pc_.opl.AttachSink(nullptr); }

void WebAudio::OplWrite(uint8_t reg, uint8_t value) { opl2::Write(chip_, reg, value); }

void WebAudio::Start() {
  if (running_) return;
  running_ = true;
  pc_.SetTicksFromAudio(true);
}

void WebAudio::Feed() {
  if (!running_) return;
  int wanted = zv_web_audio_wanted();
  if (wanted <= 0) return;
  buffer_.resize(static_cast<size_t>(wanted));
  Synthesize(buffer_.data(), buffer_.size());
  zv_web_audio_push(buffer_.data(), wanted);
}

int64_t WebAudio::NextFeedWallNs() const {
  if (!running_) return kNoDeadline;
  return static_cast<int64_t>(zv_web_audio_next_ms() * 1e6);
}

// The chip's samples with the timer interrupts due among them, as the window host's audio
// thread renders them.
void WebAudio::Synthesize(int16_t* out, size_t count) {
  constexpr int64_t kSampleUnits = 1'000'000'000;  // one chip sample in tick units
  std::lock_guard interrupts(pc_.InterruptLock());
  while (count > 0) {
    if (pc_.timer.ReloadGeneration() != reloadGeneration_) {
      reloadGeneration_ = pc_.timer.ReloadGeneration();
      untilTick_ = pc_.timer.PeriodNs() * opl2::kSampleRate;
    }
    if (untilTick_ <= 0) {
      pc_.RunTimerInterrupt();
      untilTick_ += pc_.timer.PeriodNs() * opl2::kSampleRate;
      continue;
    }
    size_t n = std::min(count, static_cast<size_t>((untilTick_ + kSampleUnits - 1) / kSampleUnits));
    if (opl2::Silent(chip_)) std::fill(out, out + n, int16_t{0});
    else opl2::Render(chip_, out, n);
    out += n;
    count -= n;
    untilTick_ -= static_cast<int64_t>(n) * kSampleUnits;
  }
}

WebHost::WebHost(Pc& pc, std::optional<Script> script) : pc_(pc), audio_(pc) {
  if (script) headless_.emplace(pc, std::move(*script));
  pc_.AttachHost(this);  // after the headless host, which attaches itself
  start_ = WallNs();
  lastYield_ = start_;
}

WebHost::~WebHost() { pc_.AttachHost(nullptr); }

void WebHost::Idle(int64_t deadline) {
  if (headless_) return IdleScripted(deadline);
  bool delivered = Drain();
  audio_.Feed();
  if (delivered) pollsAfterInput_ = kPollsAfterInput;
  if (!delivered && deadline == kNoDeadline && pollsAfterInput_ > 0) {
    --pollsAfterInput_;
    delivered = true;  // no wait: the program has not yet looked at what came
  }
  if (!delivered) {
    int64_t now = RealNow();
    int64_t wake = std::min(deadline, now + kIdleWaitNs);
    if (!(State() == shown_)) {
      wake = std::min(wake, (now / VideoCard::kFrameNs + 1) * VideoCard::kFrameNs);
    } else if (pc_.video.Mode() == VideoMode::Text80x25) {
      constexpr int64_t kBlinkStepNs = VideoCard::kFrameNs * 8;
      wake = std::min(wake, (pc_.Now() / kBlinkStepNs + 1) * kBlinkStepNs + (now - pc_.Now()));
    }
    if (escAt_) wake = std::min(wake, *escAt_ + kEscPrefixNs);
    int64_t feed = audio_.NextFeedWallNs();
    if (feed != kNoDeadline) wake = std::min(wake, feed - start_);
    int64_t waitNs = wake - now;
    if (waitNs > 0 || WallNs() - lastYield_ > kYieldEveryNs) Yield(std::max<int64_t>(waitNs, 0));
    if (Drain()) pollsAfterInput_ = kPollsAfterInput;
    audio_.Feed();
  } else if (WallNs() - lastYield_ > kYieldEveryNs) {
    Yield(0);
  }
  ExpireEsc();
  pc_.AdvanceTo(std::max(std::min(RealNow(), deadline), pc_.Now() + 1));
  PresentWhenDrawn();
}

// Virtual time, exactly as the headless host keeps it; the page only gets the thread back now
// and then to show the picture, which changes nothing the script sees.
void WebHost::IdleScripted(int64_t deadline) {
  headless_->Idle(deadline);
  if (WallNs() - lastYield_ > kYieldEveryNs) {
    Present(false);
    Yield(0);
  }
}

void WebHost::Finish() { Present(true); }

void WebHost::Yield(int64_t ns) {
  zv_web_wait(static_cast<double>(ns) / 1e6);
  lastYield_ = WallNs();
}

int64_t WebHost::RealNow() const { return WallNs() - start_; }

bool WebHost::Drain() {
  bool any = false;
  int e[4];
  while (int type = zv_web_next_event(e)) {
    switch (type) {
      case kKey:
        any |= Key(static_cast<uint16_t>(e[0]), e[1], static_cast<char32_t>(e[2]));
        break;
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
        audio_.Start();
        break;
    }
  }
  return any;
}

bool WebHost::Key(uint16_t code, int mods, char32_t text) {
  KeyModifiers m{(mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0, (mods & kCaps) != 0};
  std::optional<BiosKey> k = BiosKeyForUsage(code, m);
  if (!k) return false;
  // The character the layout gives (a Hungarian keyboard's ő), where ZOZ-2 has it.
  if (k->ascii >= 32 && text >= 32 && !m.ctrl && !m.alt) {
    if (auto z = Zoz2FromUnicode(text)) k->ascii = *z;
  }
  if (escAt_) {
    escAt_.reset();
    int digit = code >= usage::k1 && code <= usage::k0 ? code - usage::k1 : -1;
    const char* shifted = k->ascii ? std::strchr(kShiftedDigits, k->ascii) : nullptr;
    if (shifted && *shifted) {
      pc_.keyboard.Push(0, static_cast<uint8_t>(key::kScanCtrlF1 + (shifted - kShiftedDigits)));
      return true;
    }
    if (digit >= 0 && !m.shift) {
      pc_.keyboard.Push(0, static_cast<uint8_t>(key::kScanAltF1 + digit));
      return true;
    }
    pc_.keyboard.Push(key::kEsc, 1);  // the Esc was meant as itself
  }
  if (k->ascii == key::kEsc && !m.ctrl && !m.alt && !m.shift) {
    escAt_ = RealNow();
    return true;
  }
  pc_.keyboard.Push(k->ascii, k->scan);
  return true;
}

void WebHost::ExpireEsc() {
  if (escAt_ && RealNow() >= *escAt_ + kEscPrefixNs) {
    escAt_.reset();
    pc_.keyboard.Push(key::kEsc, 1);
  }
}

// A changed picture goes to the page as soon as the page has drawn the one before: so at most
// one is rendered per animation frame, and none while nothing changes.
void WebHost::PresentWhenDrawn() {
  if (!zv_web_frame_pending()) Present(false);
}

void WebHost::Present(bool force) {
  ShownState s = State();
  if (!force && s == shown_) return;
  shown_ = s;
  const double start = emscripten_get_now();
  RenderFrame(pc_, pc_.Now(), frame_);
  rgba_.resize(frame_.pixels.size() * 4);
  for (size_t i = 0; i < frame_.pixels.size(); ++i) {
    uint32_t p = frame_.pixels[i];
    rgba_[i * 4] = static_cast<uint8_t>(p >> 16);
    rgba_[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba_[i * 4 + 2] = static_cast<uint8_t>(p);
    rgba_[i * 4 + 3] = 255;
  }
  zv_web_present(rgba_.data(), frame_.width, frame_.height, frame_.aspectX, frame_.aspectY,
                 pc_.video.Mode() == VideoMode::Text80x25, emscripten_get_now() - start);
}

}  // namespace zv

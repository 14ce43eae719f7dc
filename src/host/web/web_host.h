// The web page as a host of the PC: frames to the canvas, keys and the pointer from the page,
// the AdLib card's sound to Web Audio, real time from the page's clock; or, under a script,
// virtual time exactly as headless, with the page given the thread back now and then.
#pragma once
#include <cstdint>
#include <vector>

#include "host/common/bios_keys.h"
#include "host/common/frame.h"
#include "host/common/script.h"
#include "host/headless/headless_host.h"
#include "pc/host_link.h"

namespace zv {

class Pc;

// Draws changed pictures on the canvas, at most one per animation frame.
class WebScreen {
 public:
  explicit WebScreen(Pc& pc);
  ~WebScreen();
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;
  // Sends the picture if it changed and the page may draw one now; if it may not, the page's
  // next animation frame calls this again (zv_web_show_frame). Returns kNoDeadline.
  int64_t Show(bool force = false);

 private:
  Pc& pc_;
  ShownState shown_;
  Frame frame_;
  std::vector<uint32_t> rgba_;
};

// The page gets the thread back at least this often, however busy the program.
inline constexpr int64_t kYieldEveryNs = 15'000'000;
// Hands the thread to the browser for `ns` (0: just let it run its events), resuming on input.
// Returns the page's time (ns) the wait was due to end at if it ended sooner in an animation
// frame, else 0.
int64_t YieldToPage(int64_t ns);

class WebHost : public RealTimeHost {
 public:
  explicit WebHost(Pc& pc);
  ~WebHost() override;

  int64_t RealNow() const override;
  bool AwaitInput(int64_t untilNs) override;
  void WakeFromTick() override;
  int64_t Show() override { return screen_.Show(); }
  // The program ended: the canvas shows its last picture.
  void Finish() { screen_.Show(true); }
  // The sound: renders what the worklet's buffer lacks, once it is due (or now: `due`, the
  // worklet's request, which comes while the program waits).
  void FeedAudio(bool due = false);

 private:
  bool Drain();
  bool Key(uint16_t code, int mods, char32_t text);

  Pc& pc_;
  WebScreen screen_;
  int64_t start_ = 0, lastYield_ = 0;
  // A short wait that the animation frame ended early: real time stands at its end until the
  // page's clock passes it.
  int64_t heldUntil_ = 0;
  // The sound starts once the page's worklet is ready and the program has used the card.
  void StartAudio();
  bool audioReady_ = false, cardUsed_ = false;
  bool audio_ = false;
  int64_t nextFeed_ = kNoDeadline;  // page clock, ns
  std::vector<int16_t> samples_;
};

// A script in the page: the headless host's virtual time, the picture shown as it goes.
class WebScriptHost : public HostLink {
 public:
  WebScriptHost(Pc& pc, Script script);
  ~WebScriptHost() override;
  void Idle(int64_t deadlineNs) override;
  void Finish() { screen_.Show(true); }
  const std::vector<std::string>& Errors() const { return headless_.Errors(); }

 private:
  Pc& pc_;
  HeadlessHost headless_;
  WebScreen screen_;
  int64_t lastYield_ = 0;
};

}  // namespace zv

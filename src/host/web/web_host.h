// The web page as a host of the PC: frames to the canvas, keys and the pointer from the page,
// the AdLib card's sound to Web Audio, real time from the page's clock (or virtual time under a
// script, exactly as headless).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/frame.h"
#include "host/common/script.h"
#include "host/headless/headless_host.h"
#include "pc/host_link.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2_port.h"

namespace zv {

class Pc;

// The chip's sound, rendered on the page's thread ahead of what the audio worklet plays.
class WebAudio : public Opl2Sink {
 public:
  explicit WebAudio(Pc& pc);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  void OplWrite(uint8_t reg, uint8_t value) override;
  // The page's audio context runs: from now on the ticks come with the samples.
  void Start();
  // Renders what the worklet's buffer lacks and hands it over.
  void Feed();
  // When (page clock, ns) the buffer next needs filling; kNoDeadline while there is no sound.
  int64_t NextFeedWallNs() const;

 private:
  void Synthesize(int16_t* out, size_t count);

  Pc& pc_;
  opl2::Chip chip_;
  bool running_ = false;
  std::vector<int16_t> buffer_;
  int64_t untilTick_ = 0;  // time to the next tick in units of 1/kSampleRate ns
  uint64_t reloadGeneration_ = ~uint64_t{0};
};

class WebHost : public HostLink {
 public:
  WebHost(Pc& pc, std::optional<Script> script);
  ~WebHost() override;

  void Idle(int64_t deadlineNs) override;
  // The program ended: the canvas shows its last picture.
  void Finish();
  const std::vector<std::string>* ScriptErrors() const { return headless_ ? &headless_->Errors() : nullptr; }

 private:
  ShownState State() const { return ShownStateOf(pc_); }
  void IdleScripted(int64_t deadline);
  void Yield(int64_t ns);
  int64_t RealNow() const;
  bool Drain();
  bool Key(uint16_t code, int mods, char32_t text);
  void ExpireEsc();
  void PresentWhenDrawn();
  void Present(bool force);

  Pc& pc_;
  WebAudio audio_;
  std::optional<HeadlessHost> headless_;
  int64_t start_ = 0, lastYield_ = 0;
  int pollsAfterInput_ = 0;
  std::optional<int64_t> escAt_;  // an Esc waiting for what follows it
  ShownState shown_;
  Frame frame_;
  std::vector<uint8_t> rgba_;
};

}  // namespace zv

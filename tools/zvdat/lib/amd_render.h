// An AMD module played offline: a headless PC runs the reader's engine on its timer interrupt,
// and the register writes feed the synthesiser, which renders the samples between the ticks.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zvdat {

// What else a render reports, as it happens.
struct AmdRenderObserver {
  // Every register write, with the sample it is heard from.
  std::function<void(uint64_t sample, uint8_t reg, uint8_t value)> write;
  // The song's wrap: the first write after the song went back to an order position and row it
  // had passed (its end, or a jump back), once.
  std::function<void(uint64_t sample)> wrap;
};

// Renders `seconds` of `module` at the synthesiser's rate through the PC's one audio clock,
// handing each block of samples to `sink` as it is made (so long renders stream to a file).
// Throws std::invalid_argument for a module of 64 KB or more.
void RenderAmd(const std::vector<uint8_t>& module, double seconds,
               const std::function<void(std::span<const int16_t>)>& sink, const AmdRenderObserver& observer = {});

}  // namespace zvdat

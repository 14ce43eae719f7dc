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
  // The song's wrap: the first row that does not go past the row before it (the song's end
  // going back to its start, or a jump back), once; before that row's writes.
  std::function<void(uint64_t sample)> wrap;
  // End the render at the wrap: the sink gets one pass of the song and nothing after it.
  bool stopAtWrap = false;
  // Asked after each block handed to the sink: true ends the render there.
  std::function<bool()> done;
  // Every row the engine plays (order position and row), with the sample of the tick that
  // plays it, before that row's writes.
  std::function<void(uint64_t sample, int position, int row)> row;
};

// Renders `seconds` of `module` at the synthesiser's rate through the PC's one audio clock,
// handing each block of samples to `sink` as it is made (so long renders stream to a file).
// Returns the samples handed over. Throws std::invalid_argument for a module of 64 KB or more.
uint64_t RenderAmd(const std::vector<uint8_t>& module, double seconds,
                   const std::function<void(std::span<const int16_t>)>& sink, const AmdRenderObserver& observer = {});

}  // namespace zvdat

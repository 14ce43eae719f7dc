// An AMD module played offline: a headless PC runs the reader's engine on its timer interrupt,
// and the register writes feed the synthesiser, which renders the samples between the ticks.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zvdat {

// Renders `seconds` of `module` at the synthesiser's rate, handing each block of samples to
// `sink` as it is made (so long renders stream to a file). Throws std::invalid_argument for a
// module of 64 KB or more.
void RenderAmd(const std::vector<uint8_t>& module, double seconds,
               const std::function<void(std::span<const int16_t>)>& sink);

// Renders one pass of the song: until the engine comes back to an order position it has played
// (the song loops there), or `maxSeconds`. Returns the seconds rendered.
double RenderAmdPass(const std::vector<uint8_t>& module, double maxSeconds,
                     const std::function<void(std::span<const int16_t>)>& sink);

}  // namespace zvdat

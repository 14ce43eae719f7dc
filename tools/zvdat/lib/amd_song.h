// The song notation of the music, compiled to AMD module bytes.
//
// A song source is UTF-8 text, one statement a line; `#` at the start of a word begins a comment:
//
//   title Airstrike                 header bytes the reader does not read (ZOZ-2)
//   composer Kakukk
//   include drums.txt               another source, relative to this one (instruments, tracks)
//   instrument bass 20=01 40=12 60=F5 80=77 E0=00 23=01 43=00 63=F4 83=77 E3=00 C0=0A
//                                   the 11 register bytes by register (hex); missing ones are 0
//   track bassA inst bass step 4    a channel's 64 rows; cells follow on the next lines
//     C-2 . G-1 A#1 | C-2 D-2 .    one cell every `step` rows; `|` only guides the eye
//     @48 F-2 F-2/lead+vol40       `@R` moves to row R
//     repeat                        the rows so far again and again to row 63
//   track bassB like bassA transpose 5   a copy, shifted; cells after it replace rows
//   track horn like bassA inst brass     a copy played by another instrument
//   pattern verse bassA lead1 - - - - - kick hat    tracks of channels 0-8 (`-` empty)
//   order intro verse verse chorus  the positions played (may span several lines)
//
// A cell is `.` (empty) or [note][/instrument][+effect]...: note `C-4`, `F#2` (octave 0-7),
// instrument a name (else the track's `inst`), effects arpXY upN downN levTU volN jumpN breakN
// speedN (1-31) tempoN (ticks a second, 32-127) portaN tremD vibD fadeinD fadeoutD louderD
// softerD, or fxC.P for command C with parameter P. A cell may be effects alone. Every note
// names an instrument, since the player does not sound a note without one.
#pragma once
#include <bitset>
#include <functional>
#include <stdexcept>
#include <string>

#include "zvdat/lib/amd_writer.h"

namespace zvdat {

// A fault in a source, with the file and line it was found at.
class SongError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CompiledSong {
  AmdSong song;
  double seconds = 0;                        // one pass through the order list, before it repeats
  std::bitset<zv::amd::kChannels> channels;  // channels with at least one event
  std::bitset<16> commands;                  // effect commands written (a plain note counts for none)
};

// Returns the text of an included file, given the including file's path and the name written.
using SongLoader = std::function<std::string(const std::string& from, const std::string& name)>;

// Compiles `text` (read from `path`, which names it in errors). Throws SongError.
CompiledSong CompileSong(const std::string& text, const std::string& path, const SongLoader& load);
// Reads `path` and what it includes from disk.
CompiledSong CompileSongFile(const std::string& path);

// How long one pass of a module's order list lasts, following speed, tempo, breaks and jumps
// until the song returns to a position it has played (or wraps).
double FirstPassSeconds(const AmdSong& song);
// The same pass, and where in it the song goes on after it: 0 when it wraps to the start, the
// time of the position a jump back returns to otherwise.
struct SongPass {
  double seconds = 0;
  double returnsTo = 0;
};
SongPass FirstPass(const AmdSong& song);

}  // namespace zvdat

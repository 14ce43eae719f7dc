// zvdat song: a song in the text notation compiled to an AMD module, and its loop point
// listened to: the first seconds after the wrap must sound like the start.
#include <cstdio>
#include <stdexcept>

#include "formats/file_io.h"
#include "pc/opl2/opl2.h"
#include "zvdat/commands.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/amd_song.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/command_line.h"
#include "zvdat/lib/song_check.h"

namespace zvdat {

int CmdSong(const Args& args) {
  std::vector<std::string> positional;
  bool quiet = false;
  std::string spectrogram, loudness;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--quiet") {
      quiet = true;
    } else if (args[i] == "--spectrogram") {
      if (i + 1 >= args.size()) throw UsageError("--spectrogram needs a file name");
      // The ++i takes the next word as the file name, so it is not read as an option or a
      // positional word.
      spectrogram = args[++i];
    } else if (args[i] == "--loudness") {
      if (i + 1 >= args.size()) throw UsageError("--loudness needs a file name");
      loudness = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      throw UsageError("unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw UsageError("");
  CompiledSong compiled;
  try {
    compiled = CompileSongFile(positional[0]);
  } catch (const SongError& e) {
    // The message already names the file and line.
    std::fprintf(stderr, "%s\n", e.what());
    // Nothing has been written at this point, so an earlier module at the output path stays as it
    // was.
    return 1;
  }
  std::vector<uint8_t> bytes = BuildAmd(compiled.song);
  // The module is written before its sound is examined. The checks below only print warnings: they
  // neither take the file back nor change the exit status.
  WriteFileAtomic(positional[1], bytes);
  if (!quiet)
    std::printf("%s: %zu bytes, %zu patterns, %zu positions, %.1f s before it repeats, channels used %zu\n",
                positional[1].c_str(), bytes.size(), compiled.song.patterns.size(), compiled.song.order.size(),
                compiled.seconds, compiled.channels.count());

  const SongPass pass = FirstPass(compiled.song);
  // Listens to the bytes just written, not to the compiled structures. returnsTo tells it which
  // moment of the song the wrap should sound like, as a song may jump back to a later place than
  // its start.
  LoopCheck loop = CheckLoop(bytes, compiled.seconds, pass.returnsTo);
  // A negative band means there is none to name, and the messages then leave the brackets out.
  const std::string where = loop.difference.band < 0 ? "" : " (" + BandName(loop.difference.band) + ")";
  // Either limit alone is enough for the warning. --quiet silences the measurements but not the
  // warnings.
  if (loop.difference.worst > kLoopToleranceDb || loop.louder > kLoopLouderDb)
    std::fprintf(stderr,
                 "zvdat song: warning: %s: the %.0f s after the loop differ from the %.0f s it repeats by %.1f dB%s "
                 "(louder by %.1f dB), more than %.0f dB (%.0f louder): a note of the last pattern sounds on over the "
                 "wrap?\n",
                 positional[0].c_str(), kLoopWindowSeconds, kLoopWindowSeconds, loop.difference.worst, where.c_str(),
                 loop.louder, kLoopToleranceDb, kLoopLouderDb);
  else if (!quiet)
    std::printf(
        "loop: the %.0f s after it within %.1f dB of the %.0f s it repeats in every band%s, louder by %.1f dB at "
        "most\n",
        kLoopWindowSeconds, loop.difference.worst, kLoopWindowSeconds, where.c_str(), loop.louder);
  if (loop.silence > kLoopSilenceSeconds)
    std::fprintf(
        stderr,
        "zvdat song: warning: %s: %.2f s of silence at the loop point, more than %.1f s: it stops and starts again\n",
        positional[0].c_str(), loop.silence, kLoopSilenceSeconds);
  // Measures the samples CheckLoop returned, so the song is not rendered again for it.
  const PeakLevel peak = Peak(loop.samples);
  if (peak.clipped > 0)
    std::fprintf(stderr, "zvdat song: warning: %s: %zu samples clip\n", positional[0].c_str(), peak.clipped);
  if (!quiet) {
    SongStats stats = AnalyseSong(loop.samples, zv::opl2::kSampleRate);
    std::printf(
        "sound: %.1f dB RMS, peak %.1f dB, spectrum centred at %.0f Hz, %.1f onsets a second, beat about %.0f a "
        "minute; the longest silence at the loop point %.2f s\n",
        stats.rmsDb, peak.db, stats.centroidHz, stats.onsetsPerSecond, stats.beatsPerMinute, loop.silence);
  }
  if (!loudness.empty()) {
    // Two passes and a little after, to see the song's shape twice and both wraps up close.
    std::vector<int16_t> samples;
    // The delay before the first row is heard: the time the wrap was found in the sound, less the
    // computed length of a pass.
    const double firstRow = loop.wrapSeconds - compiled.seconds;
    // The second pass runs only from returnsTo to the end. With a pass of 60 s, a return to 10 s
    // and a wrap heard at 60.1 s, firstRow is 0.1 and the second wrap comes at 120 - 10 + 0.1 =
    // 110.1 s.
    const double second = 2 * compiled.seconds - pass.returnsTo + firstRow;
    // Rendered afresh, since the picture has to reach past the second wrap; the sink gathers the
    // blocks into one run of samples.
    RenderAmd(bytes, second + kLoopSilenceSpan + 0.5,
              [&](std::span<const int16_t> s) { samples.insert(samples.end(), s.begin(), s.end()); });
    WriteFileAtomic(loudness, EncodePng(LoudnessPicture(samples, zv::opl2::kSampleRate, {loop.wrapSeconds, second})));
  }
  // Drawn from the samples of the loop check, with its mark near the end of the first pass.
  if (!spectrogram.empty())
    WriteFileAtomic(spectrogram,
                    EncodePng(Spectrogram(loop.samples, zv::opl2::kSampleRate, {compiled.seconds + 0.12})));
  return 0;
}

}  // namespace zvdat

// Shared by the fuzz targets: a DOS directory that lives as long as the process, and the ways
// to put fuzzed bytes into it and run a program against them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace zvfuzz {

inline const std::filesystem::path& Dir() {
  static zvtest::TempDir dir;  // one per fuzzing process
  return dir.path();
}

inline void Put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(Dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Files one run wrote (settings, exports) must not steer the next: each input starts afresh.
inline void Clear() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Dir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

inline zvdat::Bytes Span(const uint8_t* data, size_t size) { return zvdat::Bytes(data, data + size); }

// A sound picture of w x h in grey bands, for the members a target does not fuzz.
inline zvdat::Bytes SmallPcx(int w = 8, int h = 6) {
  zvdat::PcxImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels.push_back(static_cast<uint8_t>((x + y) % 16));
  for (int i = 0; i < 768; ++i) image.palette[i] = static_cast<uint8_t>(i / 3 * 16);
  return zvdat::WritePcx(image);
}

// ZV17.DAT holding `members`, written afresh into the directory.
inline void PutArchive(const std::vector<zvdat::Member>& members) {
  Clear();
  zvdat::Bytes bytes = zvdat::BuildArchive(members);
  Put("ZV17.DAT", bytes.data(), bytes.size());
}

// A PC on the fuzzing directory: no sound card unless asked, a fixed clock seed.
inline zv::PcOptions Options(bool adlib = false) {
  zv::PcOptions o;
  o.dosDirectory = Dir();
  o.adlib = adlib;
  o.clockSeed = 1;
  return o;
}

// Runs `entry` headless with `script`; whatever it ends with is fine, a crash or a leak is not.
inline zv::HeadlessRun Run(zv::ProgramEntry entry, const std::string& script, bool adlib = false,
                           const std::vector<std::string>& commandLine = {}) {
  return zv::RunHeadless(entry, Options(adlib), script, commandLine);
}

// The first byte of an input as a small number, and the rest as the payload.
struct Split {
  uint8_t head = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};
inline Split SplitHead(const uint8_t* data, size_t size) {
  if (size == 0) return {0, data, 0};
  return {data[0], data + 1, size - 1};
}

// A picture target: the payload is member P.PCX, shown by `entry` in colour when the first
// byte is odd (the command line says "1"), until a key.
inline void RunPicture(zv::ProgramEntry entry, const uint8_t* data, size_t size) {
  Split in = SplitHead(data, size);
  PutArchive({{"P.PCX", Span(in.data, in.size)}});
  Run(entry, "wait 30\nkey Space\nwait 30\n", false, {in.head & 1 ? "1" : "0"});
}

}  // namespace zvfuzz

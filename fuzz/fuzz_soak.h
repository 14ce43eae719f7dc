// Shared by the soak targets: an input is decoded into the machine, the settings files a DOS
// directory starts with and a stream of input events (keys, moves across and past the screen,
// presses, releases and clicks, waits), which a headless run of a whole reader on the sample
// issue plays. After the run every settings file must be as it was or whole, none may be lost,
// and nothing but the reader's own files (settings, exports) may be left in the directory.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "host/common/script.h"

namespace zvsoak {

using Bytes = std::vector<uint8_t>;

// One run stays well under a second: at most this many events and this much virtual time in
// waits (a click holds its button 2 x 40 ms).
inline constexpr int kMaxEvents = 400;
inline constexpr int64_t kMaxWaitMs = 12'000;

struct SettingsFile {
  std::string name;
  Bytes base;  // what the reader itself saves with its defaults
};

// The files `write` saves into an empty directory: a reader's settings files with its defaults.
inline std::vector<SettingsFile> Saved(const std::function<void(zv::Pc&)>& write,
                                       const std::vector<std::string>& names) {
  zvtest::TempDir dir;
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  write(pc);
  std::vector<SettingsFile> files;
  for (const std::string& name : names) files.push_back({name, zvtest::ReadBytes(dir / name)});
  return files;
}

struct Reader {
  zv::ProgramEntry entry;
  int width, height, origin;  // the screen in script coordinates: pixels from 0, or cells from 1
  std::vector<SettingsFile> files;
  std::vector<uint8_t> seedCommandLines;  // command-line bytes the seeds are made with
};

// Keys by index: the most useful first, so that a one-byte event reaches them.
inline const std::vector<std::string>& KeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"Enter", "Esc",  "Space", "Up",  "Down",      "Left", "Right", "Home",
                                  "End",   "PgUp", "PgDn",  "Tab", "Backspace", "Ins",  "Del"};
    for (int f = 1; f <= 10; ++f) n.push_back("F" + std::to_string(f));
    for (const char* c : {"p", "k", "s", "v", "m", "n", "0"}) n.push_back(c);
    for (const char* prefix : {"Ctrl-F", "Alt-F", "Shift-F"})
      for (int f = 1; f <= 10; ++f) n.push_back(prefix + std::to_string(f));
    for (char c = 33; c < 127; ++c) {
      std::string s(1, c);
      if (std::find(n.begin(), n.end(), s) == n.end()) n.push_back(s);
    }
    return n;
  }();
  return names;
}

// What a run starts from.
struct Session {
  zv::PcOptions options;
  std::vector<std::string> commandLine;
  std::vector<std::optional<Bytes>> files;  // per Reader::files; nullopt: not there
  std::string script;
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Word() {
    uint8_t lo = Byte();
    return static_cast<int16_t>(lo | Byte() << 8);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// ZV17B's letters from one byte: bit 7 none at all (every question is asked), else a mode, a
// VGA and a charset letter, each possibly absent.
inline std::vector<std::string> CommandLine(uint8_t b) {
  if (b & 0x80) return {};
  static const char* const mono[] = {nullptr, "M", "S", "m5"};
  static const char* const vga[] = {nullptr, "V", "N", "v"};
  static const char* const charset[] = {nullptr, "1", "2", "3", "4", "0", "5", "x"};
  std::vector<std::string> line;
  for (const char* p : {mono[b & 3], vga[(b >> 2) & 3], charset[(b >> 4) & 7]})
    if (p) line.push_back(p);
  return line;
}

// A coordinate of a move: `scale` 0 one byte across the screen and a little past it, 1 exact,
// 2 far past it (up to about a billion), 3 on and next to its edges.
inline int Coordinate(Input& in, int scale, int size, int origin) {
  switch (scale) {
    case 0: return origin + in.Byte() * (size + size / 4) / 256 - size / 8;
    case 1: return in.Word();
    case 2: return in.Word() * 30'000;
    default: {
      const int edges[] = {-1, 0, 1, size / 2, size - 2, size - 1, size, size + 1};
      return origin + edges[in.Byte() & 7];
    }
  }
}

inline Session Decode(const Reader& reader, const uint8_t* data, size_t size) {
  Input in(data, size);
  Session s;
  uint8_t machine = in.Byte();
  s.options = zvfuzz::Options(machine & 1);
  s.options.mouse = ((machine >> 1) & 3) != 2;
  s.options.vesa = ((machine >> 1) & 3) != 3;
  s.options.monoAdapter = machine & 8;
  static const uint32_t heapKb[] = {512, 640, 160, 64};
  static const uint16_t granularity[] = {64, 4, 16, 1};
  s.options.heapBytes = heapKb[(machine >> 4) & 3] * 1024;
  s.options.winGranularityKb = granularity[machine >> 6];
  s.options.clockSeed = in.Byte();
  s.commandLine = CommandLine(in.Byte());
  // Each settings file: bit 7 there, bit 6 cut to a length, bits 0-3 bytes changed.
  for (const SettingsFile& f : reader.files) {
    uint8_t d = in.Byte();
    if (!(d & 0x80)) {
      s.files.emplace_back();
      continue;
    }
    Bytes bytes = f.base;
    if (d & 0x40) bytes.resize(in.Byte() % (f.base.size() + 2), 0);
    for (int k = d & 15; k > 0; --k) {
      size_t at = static_cast<uint16_t>(in.Word()) % f.base.size();
      uint8_t value = in.Byte();
      if (at < bytes.size()) bytes[at] = value;
    }
    s.files.push_back(std::move(bytes));
  }

  const std::vector<std::string>& keys = KeyNames();
  std::ostringstream script;
  int events = 0;
  int64_t waited = 0;
  auto key = [&](const std::string& name, int repeat) {
    script << "key " << name;
    if (repeat > 1) script << ' ' << repeat;
    script << '\n';
    events += repeat;
  };
  auto wait = [&](int64_t ms) {
    ms = std::min(ms, kMaxWaitMs - waited);
    if (ms <= 0) return;
    script << "wait " << ms << '\n';
    waited += ms;
  };
  while (in.More() && events < kMaxEvents && waited < kMaxWaitMs) {
    uint8_t op = in.Byte();
    int kind = op & 7, m = op >> 3;
    switch (kind) {
      case 0: {
        const std::string& name = keys[in.Byte() % keys.size()];
        key(name, m < 16 ? 1 : m - 14);  // up to 17: past the BIOS buffer's 15
        break;
      }
      case 1: {
        int x = Coordinate(in, m & 3, reader.width, reader.origin);
        int y = Coordinate(in, m & 3, reader.height, reader.origin);
        script << "move " << x << ' ' << y << '\n';
        ++events;
        break;
      }
      case 2: {
        const char* button = m & 1 ? "right" : "left";
        int action = (m >> 1) & 3;
        if (action >= 2 && waited + 80 > kMaxWaitMs) break;
        script << (action == 0 ? "press " : action == 1 ? "release " : "click ") << button << '\n';
        if (action >= 2) waited += 80;
        ++events;
        break;
      }
      case 3: wait(in.Byte() * 5); break;
      case 4: wait(m); break;
      case 5:
        if (m == 0) {
          script << "quit\n";
          ++events;
        } else if (m <= 10) {
          key("Ctrl-F" + std::to_string(m), 1);
        } else if (m <= 20) {
          key("Alt-F" + std::to_string(m - 10), 1);
        } else if (m <= 30) {
          key("F" + std::to_string(m - 20), 1);
        } else {
          key("Esc", 1);
        }
        break;
      default: key(keys[static_cast<size_t>((kind == 7 ? 32 : 0) + m)], 1); break;
    }
  }
  s.script = script.str();
  return s;
}

// The inverse for the seeds: a script of the language (a tour of the screens) as events, after
// a header of `machine`, `commandLine` and the settings files (0 absent, 1 as the reader saves
// them, 2 with its charset damaged and a bookmark on a slot past the table).
inline Bytes Encode(const Reader& reader, const zv::Script& tour, uint8_t machine, uint8_t commandLine, int files) {
  Bytes b = {machine, 1, commandLine};
  for (const SettingsFile& f : reader.files) {
    if (files == 0) {
      b.push_back(0);
    } else if (files == 1) {
      b.push_back(0x80);
    } else {
      // Byte 0 of ZV17.CFG and ZV17.KJL, byte 267 of ZV17B.CFG: a charset number, or a bookmark slot.
      uint16_t at = f.base.size() == 268 ? 267 : 0;
      b.insert(b.end(), {0x81, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), 200});
    }
  }
  const std::vector<std::string>& keys = KeyNames();
  auto word = [&](int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (const zv::ScriptOp& op : tour.ops) {
    switch (op.type) {
      case zv::ScriptOp::Type::Key:
        for (size_t i = 0; i < keys.size(); ++i) {
          auto codes = zv::KeyCodes(keys[i]);
          if (!codes || codes->first != op.ascii || codes->second != op.scan) continue;
          if (i < 64) {
            b.push_back(static_cast<uint8_t>((i < 32 ? 6 : 7) | (i % 32) << 3));
          } else {
            b.push_back(0);
            b.push_back(static_cast<uint8_t>(i));
          }
          break;
        }
        break;
      case zv::ScriptOp::Type::Move:
        b.push_back(1 | 1 << 3);
        word(op.x);
        word(op.y);
        break;
      case zv::ScriptOp::Type::Press:
      case zv::ScriptOp::Type::Release:
        b.push_back(static_cast<uint8_t>(2 | (op.button | (op.type == zv::ScriptOp::Type::Release ? 2 : 0)) << 3));
        break;
      case zv::ScriptOp::Type::Wait:
        for (int64_t left = op.ms; left > 0; left -= 1275)
          b.insert(b.end(), {3, static_cast<uint8_t>(std::min<int64_t>(left, 1275) / 5)});
        break;
      case zv::ScriptOp::Type::Quit: b.push_back(5); break;
      default: break;  // screenshots and text dumps: nothing to play
    }
  }
  return b;
}

// The DOS directory of this process with the sample issue in it and nothing else: the fuzz
// build's own ZV17.DAT, or the one $ZV_ISSUE_DAT names.
inline void Prepare() {
  static const std::filesystem::path issue = [] {
    const char* given = std::getenv("ZV_ISSUE_DAT");
    return std::filesystem::path(given ? given : ZV_ISSUE_DAT);
  }();
  static const uintmax_t issueSize = std::filesystem::file_size(issue);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(zvfuzz::Dir(), ec))
    if (e.path().filename() != "ZV17.DAT") std::filesystem::remove_all(e.path(), ec);
  if (std::filesystem::file_size(zvfuzz::Dir() / "ZV17.DAT", ec) != issueSize)
    std::filesystem::copy_file(issue, zvfuzz::Dir() / "ZV17.DAT", std::filesystem::copy_options::overwrite_existing);
}

inline std::optional<Bytes> FileIn(const std::string& name) {
  std::filesystem::path p = zvfuzz::Dir() / name;
  if (!std::filesystem::exists(p)) return std::nullopt;
  return zvtest::ReadBytes(p);
}

[[noreturn]] inline void Fail(const Session& s, const std::string& what) {
  std::fprintf(stderr, "soak: %s\nscript:\n%s", what.c_str(), s.script.c_str());
  std::abort();
}

inline void Soak(const Reader& reader, const uint8_t* data, size_t size) {
  Session s = Decode(reader, data, size);
  Prepare();
  for (size_t i = 0; i < reader.files.size(); ++i)
    if (s.files[i]) zvtest::WriteBytes(zvfuzz::Dir() / reader.files[i].name, *s.files[i]);
  zv::HeadlessRun run = zv::RunHeadless(reader.entry, s.options, s.script, s.commandLine);
  // ZV_SOAK_TRACE=1 shows what an input plays and how the run ended, to replay a finding by hand.
  static const bool trace = std::getenv("ZV_SOAK_TRACE") != nullptr;
  if (trace) {
    std::string line;
    for (const std::string& p : s.commandLine) line += " " + p;
    std::fprintf(stderr, "soak: command line:%s\n%sexit %d%s, standard error: %s\n", line.c_str(), s.script.c_str(),
                 run.result.exitCode, run.result.endedByHost ? " (the script ended first)" : "",
                 run.standardError.c_str());
  }

  for (size_t i = 0; i < reader.files.size(); ++i) {
    const SettingsFile& f = reader.files[i];
    std::optional<Bytes> after = FileIn(f.name);
    if (s.files[i] && !after) Fail(s, f.name + " was lost");
    if (after && after != s.files[i] && after->size() != f.base.size())
      Fail(s, f.name + " left with " + std::to_string(after->size()) + " bytes");
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(zvfuzz::Dir(), ec)) {
    std::string name = e.path().filename().string();
    bool own = name == "ZV17.DAT" ||
               (name.rfind("ZV17#", 0) == 0 && name.size() > 9 && name.compare(name.size() - 4, 4, ".TXT") == 0);
    for (size_t i = 0; i < reader.files.size(); ++i) {
      const SettingsFile& f = reader.files[i];
      own = own || name == f.name;
      // A damaged settings file is kept whole beside it, as the reader found it.
      if (name == f.name + ".damaged") {
        if (!s.files[i] || zvtest::ReadBytes(e.path()) != *s.files[i]) Fail(s, name + " is not the file as it was");
        own = true;
      }
    }
    if (!own) Fail(s, "left behind: " + name);
  }
}

// With ZV_SOAK_SEEDS=DIR the target writes its seeds there and ends: each tour (the built-in
// ones, then every script file named on the command line) with each seed command line, without
// settings files, with the reader's own and with damaged ones.
inline void WriteSeedsIfAsked(const Reader& reader, int argc, char** argv, const std::vector<std::string>& tours) {
  const char* dir = std::getenv("ZV_SOAK_SEEDS");
  if (!dir) return;
  std::vector<std::string> texts = tours;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (in) texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const std::string& text : texts) {
    std::string error;
    auto tour = zv::ParseScript(text, error);
    if (!tour) {
      std::fprintf(stderr, "soak seeds: tour %d: %s\n", n, error.c_str());
      std::exit(1);
    }
    for (uint8_t line : reader.seedCommandLines)
      for (int files = 0; files <= 2; ++files) {
        Bytes b = Encode(reader, *tour, 1, line, files);
        std::ofstream(std::filesystem::path(dir) / ("tour" + std::to_string(n++)), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
      }
  }
  std::printf("soak seeds: %d written to %s\n", n, dir);
  std::exit(0);
}

}  // namespace zvsoak

// The two entry points of a soak target: `reader` is a function returning its Reader, `tour` its
// built-in tour.
#define ZV_SOAK_TARGET(reader, tour)                                        \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {            \
    zvsoak::WriteSeedsIfAsked(reader(), *argc, *argv, {tour});              \
    return 0;                                                               \
  }                                                                         \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    zvsoak::Soak(reader(), data, size);                                     \
    return 0;                                                               \
  }

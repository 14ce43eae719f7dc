/*
 * Compiles songs written in a text notation into an AmdSong and works out how long one plays
 * before it repeats. Source reads statements into the maps of Compiler and calls itself for
 * included files; instruments and tracks must be defined before they are used, while the order
 * list is resolved only at the end. Finish then turns names into numbers, encodes the tracks and
 * has FirstPass time the result. FirstPass decodes the encoded tracks again, so it needs nothing
 * from the text. Mistakes in the notation are thrown as SongError, naming the file and, where one
 * is to blame, the line.
 */
#include "zvdat/lib/amd_song.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "music/opl_engine.h"
#include "pc/zoz2.h"

namespace zvdat {

namespace {

using Rows = std::array<std::optional<AmdRow>, zv::amd::kRows>;

// A name's index here is its index in Instrument::registers, so the order of this list decides
// which byte a value ends up in.
constexpr std::array<const char*, 11> kRegisterNames = {"20", "40", "60", "80", "E0", "23",
                                                        "43", "63", "83", "E3", "C0"};

// Registers the definition does not mention stay 0.
struct Instrument {
  std::array<uint8_t, 11> registers{};
  int number = 0;  // 0 until a note uses it
};

// hasEffect is needed because command 0 is a real effect: "arp0" and no effect at all both leave
// command and parameter at 0.
struct Cell {
  int noteSemitone = -1;  // octave * 12 + note - 1; -1 none
  std::string instrument;
  uint8_t command = 0, parameter = 0;
  bool hasEffect = false;
};

struct Track {
  std::array<std::optional<Cell>, zv::amd::kRows> cells;
  std::string defaultInstrument;
  int step = 1;
  // The next row to fill. It may run past the last row after the final cell, and TrackLine objects
  // only if another cell follows.
  int cursor = 0;
  bool overriding = false;  // a `like` copy: cells replace rows
};

struct Where {
  std::string file;
  int line = 0;
};

[[noreturn]] void Fail(const Where& at, const std::string& message) {
  throw SongError(at.file + ":" + std::to_string(at.line) + ": " + message);
}

// Splitting at white space never yields an empty word, which is what lets TrackLine look at
// word[0] unchecked.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// `#` after a space or at the start begins a comment; inside a word it is a sharp (F#2).
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
  return line;
}

std::optional<int> Number(const std::string& s, int base = 10) {
  // Six characters at most keep the value well inside an int, even in hex, where FFFFFF is
  // 16777215. A sign is not a digit, so negative numbers are refused.
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : s) {
    int d = std::isdigit(static_cast<unsigned char>(c))                  ? c - '0'
            : base == 16 && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                         : -1;
    if (d < 0) return std::nullopt;
    // In base 16, "3F" gives 3, then 3 * 16 + 15 = 63.
    v = v * base + d;
  }
  return v;
}

int NeedNumber(const Where& at, const std::string& s, int low, int high, const std::string& what) {
  auto v = Number(s);
  if (!v || *v < low || *v > high)
    Fail(at,
         what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" + s + "'");
  return *v;
}

std::string ToZoz2(const Where& at, const std::string& utf8) {
  std::string out;
  std::u8string_view s(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
  for (size_t i = 0; i < s.size();) {
    // Takes `i` by reference and moves it past the character, which is why the loop has no
    // increment.
    char32_t c = zv::DecodeUtf8(s, i);
    auto b = zv::Zoz2FromUnicode(c);
    // U+FFFD is what Unicode puts in place of malformed text, so it is refused along with
    // characters that have no ZOZ-2 byte.
    if (!b || c == 0xFFFD) Fail(at, "a character ZOZ-2 cannot hold in '" + utf8 + "'");
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

// "C-4", "F#2" -> semitone from C of octave 0.
std::optional<int> ParseNote(const std::string& s) {
  if (s.size() != 3) return std::nullopt;
  // A letter's position is its semitone, the blanks holding the places of the sharps: D is at 2, F
  // at 5, B at 11.
  static constexpr std::string_view kLetters = "C D EF G A B";
  size_t letter = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))));
  // A blank would be found in kLetters as well, at the place of a sharp, so it is ruled out by
  // itself.
  if (letter == std::string_view::npos || s[0] == ' ') return std::nullopt;
  int n = static_cast<int>(letter);
  if (s[1] == '#') {
    // No sharp lies between E and F or between B and C, so E# and B# are not notes here.
    if (s[0] == 'E' || s[0] == 'B' || s[0] == 'e' || s[0] == 'b') return std::nullopt;
    ++n;
  } else if (s[1] != '-') {
    return std::nullopt;
  }
  if (s[2] < '0' || s[2] > '7') return std::nullopt;
  // "F#2" is 2 * 12 + 5 + 1 = 30. Octave 7 being the highest, the result stays below 96, the bound
  // that transpose keeps too.
  return (s[2] - '0') * 12 + n;
}

struct EffectName {
  const char* name;
  uint8_t command;
  int base;       // added to the number written
  int low, high;  // the number written
};
// Several names may share a command and differ in the range or base of the number: "vib5" becomes
// command 9 with 10 + 5 = 15, and command 7 is "speed" up to 31 and "tempo" from 32, the same
// split FirstPass makes.
constexpr EffectName kEffects[] = {
    {"arp", 0, 0, 0, 99},     {"up", 1, 0, 1, 127},     {"down", 2, 0, 1, 127},  {"lev", 3, 0, 0, 99},
    {"vol", 4, 0, 0, 63},     {"jump", 5, 0, 0, 127},   {"break", 6, 0, 0, 63},  {"speed", 7, 0, 1, 31},
    {"tempo", 7, 0, 32, 127}, {"porta", 8, 0, 1, 127},  {"trem", 9, 0, 0, 9},    {"vib", 9, 10, 0, 9},
    {"fadein", 9, 20, 1, 9},  {"fadeout", 9, 30, 1, 9}, {"louder", 9, 40, 1, 9}, {"softer", 9, 50, 1, 9},
};

void ParseEffect(const Where& at, const std::string& text, Cell& cell) {
  // Also catches a second '+' part, since ParseCell passes the same cell for each one.
  if (cell.hasEffect) Fail(at, "one effect a cell, not '" + text + "'");
  cell.hasEffect = true;
  if (text.rfind("fx", 0) == 0) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) Fail(at, "fx needs COMMAND.PARAMETER, not '" + text + "'");
    // The raw form: "fx7.6" stores command 7 and parameter 6, the same as "speed6".
    cell.command = static_cast<uint8_t>(NeedNumber(at, text.substr(2, dot - 2), 0, 15, "an effect command"));
    cell.parameter = static_cast<uint8_t>(NeedNumber(at, text.substr(dot + 1), 0, 127, "an effect parameter"));
    return;
  }
  // Without a digit this is npos, and the name is then the whole text; a known name is told that
  // its number is missing, others that they are unknown.
  size_t digits = text.find_first_of("0123456789");
  std::string name = text.substr(0, digits);
  for (const EffectName& e : kEffects) {
    if (name != e.name) continue;
    if (digits == std::string::npos) Fail(at, "effect '" + name + "' needs a number");
    int v = NeedNumber(at, text.substr(digits), e.low, e.high, "the number of '" + name + "'");
    cell.command = e.command;
    cell.parameter = static_cast<uint8_t>(e.base + v);
    return;
  }
  Fail(at, "unknown effect '" + text + "'");
}

Cell ParseCell(const Where& at, const std::string& text) {
  Cell cell;
  // "C-4/bass+vol40" splits into the head "C-4/bass", giving semitone 48 and instrument bass, and
  // the effect "vol40", giving command 4 with parameter 40.
  size_t plus = text.find('+');
  std::string head = text.substr(0, plus);
  // The head is a note with an optional instrument, or an effect alone.
  if (auto note = ParseNote(head.substr(0, head.find('/')))) {
    cell.noteSemitone = *note;
    size_t slash = head.find('/');
    if (slash != std::string::npos) {
      cell.instrument = head.substr(slash + 1);
      if (cell.instrument.empty()) Fail(at, "an instrument name after '/' in '" + text + "'");
    }
  } else if (!head.empty() && std::islower(static_cast<unsigned char>(head[0])) &&
             head.find('/') == std::string::npos) {
    ParseEffect(at, head, cell);
  } else {
    Fail(at, "not a note, an effect or '.': '" + text + "'");
  }
  // `plus` is npos when the cell has no '+', and becomes npos again after its last part.
  while (plus != std::string::npos) {
    size_t next = text.find('+', plus + 1);
    ParseEffect(at, text.substr(plus + 1, next == std::string::npos ? std::string::npos : next - plus - 1), cell);
    plus = next;
  }
  return cell;
}

struct Compiler {
  SongLoader load;
  std::string title, composer;
  std::map<std::string, Instrument> instruments;
  std::vector<std::string> instrumentOrder;  // by number - 1
  std::map<std::string, Track> tracks;
  // For each pattern its number and the track name of each channel, "-" for an empty one.
  std::map<std::string, std::pair<int, std::array<std::string, zv::amd::kChannels>>> patterns;
  std::vector<std::string> patternOrder;
  // Kept as names with their places, so an order list may stand before its patterns and Finish can
  // still report the right line.
  std::vector<std::pair<Where, std::string>> order;
  // The files being read at this moment, not those already finished; meeting one again means a
  // circle of includes.
  std::set<std::string> including;

  // The track that cell lines go to, or null outside a track. It points into `tracks`, which is a
  // std::map, so adding other tracks does not move it.
  Track* current = nullptr;

  void DefineInstrument(const Where& at, const std::vector<std::string>& w) {
    if (w.size() < 2) Fail(at, "instrument needs a name");
    if (w[1].size() > 23) Fail(at, "instrument name '" + w[1] + "' longer than 23 characters");
    if (instruments.count(w[1])) Fail(at, "instrument '" + w[1] + "' defined twice");
    Instrument ins;
    std::set<std::string> given;
    for (size_t i = 2; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      std::string reg = eq == std::string::npos ? w[i] : w[i].substr(0, eq);
      // Register names are compared in capitals, so "e0=1f" works too.
      for (char& c : reg) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      auto slot = std::find_if(kRegisterNames.begin(), kRegisterNames.end(), [&](const char* n) { return reg == n; });
      if (eq == std::string::npos || slot == kRegisterNames.end())
        Fail(at, "'" + w[i] + "' is not REGISTER=VALUE with a register of 20 40 60 80 E0 23 43 63 83 E3 C0");
      if (!given.insert(reg).second) Fail(at, "register " + reg + " given twice");
      auto v = Number(w[i].substr(eq + 1), 16);
      // The length test holds the value to two digits: "0FF" is 255 but is refused.
      if (!v || *v > 255 || w[i].size() - eq - 1 > 2)
        Fail(at, "register " + reg + " needs a hex byte, not '" + w[i].substr(eq + 1) + "'");
      ins.registers[static_cast<size_t>(slot - kRegisterNames.begin())] = static_cast<uint8_t>(*v);
    }
    instruments[w[1]] = ins;
  }

  // Checks that `name` exists and gives it the next number at its first use.
  void UseInstrument(const Where& at, const std::string& name) {
    auto it = instruments.find(name);
    if (it == instruments.end()) Fail(at, "unknown instrument '" + name + "'");
    if (it->second.number != 0) return;
    // Tested only for an instrument not yet numbered, so a song with all 26 in use can go on using
    // them.
    if (instrumentOrder.size() == zv::amd::kInstrumentCount) Fail(at, "more than 26 instruments used");
    instrumentOrder.push_back(name);
    it->second.number = static_cast<int>(instrumentOrder.size());
  }

  void StartTrack(const Where& at, const std::vector<std::string>& w) {
    if (w.size() < 2) Fail(at, "track needs a name");
    if (w[1] == "-") Fail(at, "'-' is the empty track and cannot be defined");
    if (tracks.count(w[1])) Fail(at, "track '" + w[1] + "' defined twice");
    Track t;
    // Settings apply from left to right, and that matters: "like A inst B" gives the copied notes
    // to B, while "inst B like A" leaves them their own instruments and uses B only for notes
    // written afterwards.
    for (size_t i = 2; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) Fail(at, "'" + w[i] + "' needs a value");
      const std::string& key = w[i];
      const std::string& value = w[i + 1];
      if (key == "inst") {
        // Naming an instrument here already gives it a number, even if no note of the track
        // follows.
        UseInstrument(at, value);
        t.defaultInstrument = value;
        // A copy played by another instrument.
        if (t.overriding)
          for (auto& c : t.cells)
            if (c && c->noteSemitone >= 0) c->instrument = value;
      } else if (key == "step") {
        t.step = NeedNumber(at, value, 1, 64, "step");
      } else if (key == "like") {
        auto other = tracks.find(value);
        if (other == tracks.end()) Fail(at, "unknown track '" + value + "'");
        // A copy of the cells as they are now. Step and cursor are not taken over, so cells
        // written after it start at row 0 with a step of 1 unless told otherwise.
        t.cells = other->second.cells;
        if (t.defaultInstrument.empty()) t.defaultInstrument = other->second.defaultInstrument;
        t.overriding = true;
      } else if (key == "transpose") {
        if (!t.overriding) Fail(at, "transpose needs a track to copy ('like NAME' before it)");
        bool negative = !value.empty() && value[0] == '-';
        // The minus is cut off first because NeedNumber accepts digits only.
        int shift = NeedNumber(at, negative ? value.substr(1) : value, 0, 95, "transpose");
        if (negative) shift = -shift;
        for (auto& c : t.cells) {
          if (!c || c->noteSemitone < 0) continue;
          // A shift of -12 turns C-4, semitone 48, into 36, which is C-3. Cells with an effect
          // alone were passed over above.
          c->noteSemitone += shift;
          if (c->noteSemitone < 0 || c->noteSemitone >= 96) Fail(at, "transposed note out of octaves 0-7");
        }
      } else {
        Fail(at, "unknown track setting '" + key + "' (inst, step, like, transpose)");
      }
    }
    // Entered in the map only now, so `like` cannot find the track that is still being defined.
    current = &tracks[w[1]];
    *current = std::move(t);
  }

  void TrackLine(const Where& at, const std::vector<std::string>& w) {
    Track& t = *current;
    if (w.size() == 1 && w[0] == "repeat") {
      if (t.cursor == 0) Fail(at, "repeat needs rows before it");
      // With 16 rows written, row 16 takes row 0 and row 40 takes row 40 % 16 = 8. The source is
      // always below the cursor, so no copied row is read before it has been filled.
      for (int r = t.cursor; r < zv::amd::kRows; ++r) t.cells[r] = t.cells[r % t.cursor];
      // Marks the track as full: a further cell is refused unless '@' moves the cursor back first.
      t.cursor = zv::amd::kRows;
      return;
    }
    for (const std::string& word : w) {
      if (word == "|") continue;
      if (word[0] == '@') {
        t.cursor = NeedNumber(at, word.substr(1), 0, 63, "a row");
        continue;
      }
      // Tested when a cell arrives, not when the cursor moves, since the last cell properly leaves
      // it past the end. A '.' out here is refused as well.
      if (t.cursor >= zv::amd::kRows) Fail(at, "cell '" + word + "' past row 63");
      if (word != ".") {
        if (t.cells[t.cursor] && !t.overriding) Fail(at, "row " + std::to_string(t.cursor) + " given twice");
        Cell cell = ParseCell(at, word);
        if (cell.noteSemitone >= 0 && cell.instrument.empty()) {
          if (t.defaultInstrument.empty())
            Fail(at, "note '" + word + "' names no instrument and the track has no inst");
          cell.instrument = t.defaultInstrument;
        }
        if (!cell.instrument.empty()) UseInstrument(at, cell.instrument);
        // Replaces the whole cell: in a `like` copy nothing of the old one, its effect included,
        // remains.
        t.cells[t.cursor] = cell;
      } else if (t.overriding) {
        // In a copy '.' empties the row; in an ordinary track it merely passes over it.
        t.cells[t.cursor].reset();
      }
      // A '.' advances by the step too, so at step 4 the words of a line fall on rows 0, 4, 8 and
      // so on.
      t.cursor += t.step;
    }
  }

  void Pattern(const Where& at, const std::vector<std::string>& w) {
    if (w.size() < 3 || w.size() > 2 + zv::amd::kChannels) Fail(at, "pattern needs a name and 1 to 9 tracks");
    if (patterns.count(w[1])) Fail(at, "pattern '" + w[1] + "' defined twice");
    // A pattern's number goes into one byte of the order list, which leaves 0 to 255.
    if (patternOrder.size() == 256) Fail(at, "more than 256 patterns");
    std::array<std::string, zv::amd::kChannels> names;
    names.fill("-");
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] != "-" && !tracks.count(w[i])) Fail(at, "unknown track '" + w[i] + "'");
      names[i - 2] = w[i];
    }
    // The count before the push is the new pattern's index in patternOrder, so number and position
    // agree.
    patterns[w[1]] = {static_cast<int>(patternOrder.size()), names};
    patternOrder.push_back(w[1]);
  }

  void Source(const std::string& text, const std::string& path) {
    if (!including.insert(path).second) throw SongError(path + ": included from itself");
    std::istringstream in(text);
    Where at{path, 0};
    // An included file starts outside any track, and the callers clear `current` again on return,
    // so cells never run on across a file boundary.
    current = nullptr;
    for (std::string line; std::getline(in, line);) {
      ++at.line;
      line = StripComment(line);
      std::vector<std::string> w = Words(line);
      if (w.empty()) continue;
      const std::string& key = w[0];
      // Takes the text from the line itself because Words would lose the spacing inside a title.
      // The '\r' is trimmed for files with CR LF line ends.
      auto rest = [&] {
        size_t from = line.find(key) + key.size();
        size_t a = line.find_first_not_of(" \t", from), b = line.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
      };
      if (key == "title" || key == "composer") {
        std::string value = ToZoz2(at, rest());
        // Measured after conversion, where each character is one byte.
        if (value.size() > 24) Fail(at, key + " longer than 24 characters");
        (key == "title" ? title : composer) = value;
        current = nullptr;
      } else if (key == "include") {
        if (w.size() != 2) Fail(at, "include needs one file name");
        std::string body;
        try {
          body = load(path, w[1]);
        } catch (const SongError&) {
          // A SongError already says where it happened; other exceptions get the place of the
          // include line below.
          throw;
        } catch (const std::exception& e) {
          Fail(at, e.what());
        }
        // Relative to the file that holds the include, as in CompileSongFile's loader, so nested
        // includes resolve from their own directory.
        std::string inner = (std::filesystem::path(path).parent_path() / w[1]).string();
        Source(body, inner);
        current = nullptr;
      } else if (key == "instrument") {
        DefineInstrument(at, w);
        current = nullptr;
      } else if (key == "track") {
        StartTrack(at, w);
      } else if (key == "pattern") {
        Pattern(at, w);
        current = nullptr;
      } else if (key == "order") {
        for (size_t i = 1; i < w.size(); ++i) order.push_back({at, w[i]});
        current = nullptr;
      } else if (current != nullptr) {
        // A line that starts with no keyword is taken as cells of the open track, "repeat" among
        // them.
        TrackLine(at, w);
      } else {
        Fail(at, "unknown statement '" + key + "'");
      }
    }
    // Lets a file that has been read to its end be included again elsewhere.
    including.erase(path);
  }

  CompiledSong Finish(const std::string& path) {
    CompiledSong out;
    AmdSong& song = out.song;
    song.title = title;
    song.composer = composer;
    if (order.empty()) throw SongError(path + ": no order list");
    if (order.size() > zv::amd::kOrderListLength) Fail(order[128].first, "more than 128 order positions");
    // Follows the numbering of UseInstrument, so the instrument numbered n lands at index n - 1;
    // defined but unused ones are left out.
    for (const auto& name : instrumentOrder) {
      AmdInstrument ins;
      ins.name = name;
      ins.registers = instruments[name].registers;
      song.instruments.push_back(ins);
    }
    // Identical tracks share one record; the empty track is one too.
    std::map<std::vector<uint8_t>, uint16_t> numbers;
    auto number = [&](const Rows& rows) {
      std::vector<uint8_t> tokens = EncodeTrack(rows);
      // If the tokens are already known, emplace changes nothing and `it` points at the earlier
      // entry, whose number is then reused.
      auto [it, added] = numbers.emplace(tokens, static_cast<uint16_t>(song.tracks.size()));
      if (added) {
        if (song.tracks.size() == zv::amd::kMaxTracks) throw SongError(path + ": more than 576 different tracks");
        song.tracks.push_back({it->second, tokens});
      }
      return it->second;
    };
    // Patterns absent from the order list are still written to the module, but do not count
    // towards the channels and commands reported as used.
    std::vector<bool> played(patternOrder.size(), false);
    for (const auto& [at, name] : order) {
      auto p = patterns.find(name);
      if (p == patterns.end()) Fail(at, "unknown pattern '" + name + "' in the order list");
      song.order.push_back(static_cast<uint8_t>(p->second.first));
      played[static_cast<size_t>(p->second.first)] = true;
    }
    for (size_t p = 0; p < patternOrder.size(); ++p) {
      std::array<uint16_t, zv::amd::kChannels> row{};
      const auto& names = patterns[patternOrder[p]].second;
      for (int c = 0; c < zv::amd::kChannels; ++c) {
        Rows rows{};
        if (names[c] != "-") {
          const Track& t = tracks[names[c]];
          for (int r = 0; r < zv::amd::kRows; ++r) {
            if (!t.cells[r]) continue;
            const Cell& cell = *t.cells[r];
            AmdRow a;
            if (cell.noteSemitone >= 0) {
              // Notes within an octave count from 1: semitone 48 is note 1 of octave 4, and 30 is
              // note 7 of octave 2.
              a.note = static_cast<uint8_t>(cell.noteSemitone % 12 + 1);
              a.octave = static_cast<uint8_t>(cell.noteSemitone / 12);
            }
            if (!cell.instrument.empty()) a.instrument = static_cast<uint8_t>(instruments[cell.instrument].number);
            a.command = cell.command;
            a.parameter = cell.parameter;
            rows[r] = a;
            if (played[p]) {
              out.channels.set(c);
              if (cell.hasEffect) out.commands.set(cell.command);
            }
          }
        }
        row[c] = number(rows);
      }
      song.patterns.push_back(row);
    }
    if (song.patterns.empty()) throw SongError(path + ": no patterns");
    // Must come last, as FirstPass reads the finished order, patterns and tracks.
    out.seconds = FirstPassSeconds(song);
    return out;
  }
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of a track record's tokens.
Rows DecodeTrack(const std::vector<uint8_t>& tokens) {
  Rows rows{};
  size_t i = 0;
  for (int r = 0; r < zv::amd::kRows && i < tokens.size();) {
    if (zv::IsSkipToken(tokens[i])) {
      // The token's value above 0x80 is the number of rows skipped, so 0x85 skips 5. At least 1 is
      // taken, so the row moves on for 0x80 as well.
      r += std::max(tokens[i] - 0x80, 1);
      ++i;
      continue;
    }
    // An event takes three bytes; a shorter rest ends the track and leaves its remaining rows
    // empty.
    if (i + 3 > tokens.size()) break;
    zv::AmdEvent e = zv::DecodeEvent(tokens[i], tokens[i + 1], tokens[i + 2]);
    rows[r++] = AmdRow{e.note, e.octave, e.instrument, e.command, e.parameter};
    i += 3;
  }
  return rows;
}

}  // namespace

SongPass FirstPass(const AmdSong& song) {
  std::map<uint16_t, Rows> tracks;
  for (const auto& [number, tokens] : song.tracks) tracks[number] = DecodeTrack(tokens);
  const int length = static_cast<int>(song.order.size());
  // The timer's input clock divided by the reload value gives the ticks a second; `speed` is the
  // ticks each row lasts until a command 7 changes it.
  double seconds = 0, ticksPerSecond = 1193182.0 / zv::music::kReload50Hz;
  int speed = 6;
  std::map<int, double> startedRows;  // position * 64 + row where a pass began: when
  int position = 0, row = 0;
  SongPass pass;
  // emplace fails when playing would start again from a place it started from before, which means
  // the song has begun to repeat. That also ends the walk for songs that jump back for ever.
  while (position < length && startedRows.emplace(position * 64 + row, seconds).second) {
    const auto& pattern = song.patterns[song.order[position]];
    std::optional<std::pair<int, int>> jump;
    // A jump takes effect only after its row: the remaining channels are still looked at and the
    // row's time is still added.
    for (int r = row; r < zv::amd::kRows && !jump; ++r) {
      for (int c = 0; c < zv::amd::kChannels; ++c) {
        const auto& cell = tracks[pattern[c]][r];
        if (!cell) continue;
        if (cell->command == 7) {
          if (cell->parameter == 0) ticksPerSecond = 1193182.0 / 65535;
          else if (cell->parameter < 32) speed = cell->parameter;
          else {
            // The integer division matters to the timing: a tempo of 50 gives 23863, not 23863.6,
            // and so slightly more than 50 ticks a second.
            const int reload = 1193180 / cell->parameter;  // the PIT divisor the engine programs, a whole number
            ticksPerSecond = 1193182.0 / reload;
          }
        }
        // Command 5 goes to row 0 of the position given, command 6 to the given row of the next
        // position. When several channels jump in one row, the last channel wins.
        if (cell->command == 5) jump = std::pair{static_cast<int>(cell->parameter), 0};
        if (cell->command == 6) jump = std::pair{position + 1, cell->parameter & 0x3F};
      }
      // Added after the channels are read, so a speed or tempo change already counts for its own
      // row. At speed 6 and 50 ticks a second a row lasts 0.12 s.
      seconds += speed / ticksPerSecond;
    }
    if (jump) {
      std::tie(position, row) = *jump;
      if (position >= length) break;  // wraps to the start
    } else {
      ++position;
      row = 0;
    }
  }
  pass.seconds = seconds;
  // Inside the order list the walk can only have stopped at a known starting place, so the entry
  // exists. If the last of four positions jumps to position 1, this is the time at which position
  // 1 first began.
  if (position < length) pass.returnsTo = startedRows[position * 64 + row];
  return pass;
}

double FirstPassSeconds(const AmdSong& song) { return FirstPass(song).seconds; }

// `path` labels the errors and is the base for includes; other files are reached only through
// `load`, so the text need not come from disk.
CompiledSong CompileSong(const std::string& text, const std::string& path, const SongLoader& load) {
  Compiler c;
  c.load = load;
  c.Source(text, path);
  return c.Finish(path);
}

// A failure to read the first file leaves here as a plain runtime_error, while one for an included
// file is turned into a SongError by Source.
CompiledSong CompileSongFile(const std::string& path) {
  return CompileSong(ReadText(path), path, [](const std::string& from, const std::string& name) {
    return ReadText((std::filesystem::path(from).parent_path() / name).string());
  });
}

}  // namespace zvdat

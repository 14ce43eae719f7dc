// ZV17B from start to end: settings, command line and questions, charset, bookmarks, title
// picture, adapter test, the main loop over the entry kinds, and the exit.
#include "textreader/zv17b.h"

#include <string>

#include "pc/host_link.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "textreader/colour_settings.h"
#include "textreader/text_reader.h"
#include "textreader/text_screen.h"
#include "textreader/text_viewer.h"

namespace zv {

using zv::operator""_z;

namespace {

// Waits for one of `accepted` without echo.
char AskKey(Pc& pc, std::string_view accepted) {
  // Accepted letters are matched case-sensitively, so callers list both cases, as in "MmSs". Other
  // keys are dropped and the wait goes on.
  while (true) {
    uint8_t k = pc.keyboard.ReadKey();
    // ReadKey gives a special key as two values, a 0 and then a scan code. The second must be
    // thrown away here, or it would be taken for a letter: Right Arrow sends 0 and 77, and 77 is
    // 'M'.
    if (k == 0) {
      pc.keyboard.ReadKey();
      continue;
    }
    if (accepted.find(static_cast<char>(k)) != std::string_view::npos) return static_cast<char>(k);
  }
}

// Asks only for fields still marked as not given: 2 for the two modes, 0 for the charset. A typed
// 0 leaves the charset at that same mark, so a second call would ask for it again.
void AskQuestions(Pc& pc, TextSettings& s) {
  if (s.monoMode == 2) {
    pc.console.WriteLn();
    pc.console.Write(u8"  Mono vagy Színes mód? "_z);
    char k = AskKey(pc, "MmSs");
    s.monoMode = k == 'M' || k == 'm' ? 1 : 0;
  }
  if (s.vgaMode == 2) {
    pc.console.WriteLn();
    pc.console.Write(u8"  VGA vagy nem? "_z);
    char k = AskKey(pc, "VvNn");
    s.vgaMode = k == 'V' || k == 'v' ? 1 : 0;
  }
  if (s.charsetNumber == 0) {
    pc.console.WriteLn();
    pc.console.WriteLn(u8"  Karakterkészletek:"_z);
    pc.console.WriteLn(u8" (0) : Semmi különös"_z);
    pc.console.WriteLn(u8" (1) : Vorbel-féle charset"_z);
    pc.console.WriteLn(u8" (2) : Középkori ihletésű"_z);
    pc.console.WriteLn(u8" (3) : Wing Commander stílusú"_z);
    pc.console.WriteLn(u8" (4) : A ZOZ.COM betűkészlete"_z);
    pc.console.WriteLn(u8" (5) : Brindel advanced"_z);
    pc.console.WriteLn();
    pc.console.Write(u8"  Melyiket választod? "_z);
    // The accepted list keeps the difference within 0 to 5; '3' gives 3.
    s.charsetNumber = static_cast<uint8_t>(AskKey(pc, "012345") - '0');
  }
}

}  // namespace

// The command line counts only when the settings file did not give everything.
void ReadCommandLine(const std::vector<std::string>& commandLine, TextSettings& s) {
  // The three fields go back to "not given" first, so whatever the caller had in them is lost. The
  // other settings stay as they were.
  s.monoMode = 2;
  s.vgaMode = 2;
  s.charsetNumber = 0;
  // A later parameter overrides an earlier one: "m s" ends in colour. Only the first character
  // counts, so "Mono" works like "m", while "/m" falls through to the default and is ignored.
  for (const std::string& p : commandLine) {
    if (p.empty()) continue;
    switch (p[0]) {
      case 'M':
      case 'm': s.monoMode = 1; break;
      case 'S':
      case 's': s.monoMode = 0; break;
      case 'V':
      case 'v': s.vgaMode = 1; break;
      case 'N':
      case 'n': s.vgaMode = 0; break;
      case '1':
      case '2':
      case '3':
      case '4': s.charsetNumber = static_cast<uint8_t>(p[0] - '0'); break;
      default: break;
    }
  }
}

namespace {

// Reads the number after leading spaces and stops at the first other character: " 12x" gives 12.
// No digits give 0. The bound on n ends the reading after a value of 1000 or more, so "12345"
// gives 1234 and n can't overflow.
int TargetNumber(const ShortString<20>& target) {
  std::string_view t = target.view();
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  int n = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 1000) n = n * 10 + (t[i++] - '0');
  return n;
}

void RedrawScreen(const TextScreen& screen, const TextSettings& settings) {
  DrawTitleBar(screen, settings);
  DrawBackground(screen, settings);
}

// Without VGA no picture is shown, but the text mode is still restored and the screen redrawn, so
// both paths end in the same state.
void ShowPictureEntry(const TextViewerParts& p, const TextContentEntry& e, bool sequence) {
  HidePointer(p.screen);
  if (p.settings.vgaMode == 1) {
    bool inColour = p.settings.monoMode == 0;
    ShowVgaPicture(p.screen, p.archive, e.target.view(), inColour);
    if (sequence) {
      ShowVgaPicture(p.screen, p.archive, "SCROLL2.PCX", inColour);
      ShowVgaPicture(p.screen, p.archive, "SCROLL3.PCX", inColour);
    }
  }
  RestoreTextMode(p);
  RedrawScreen(p.screen, p.settings);
}

// One step of the main loop, so the whole state: each screen it opens gets its parts.
void Act(TextReader& r, int entry) {
  // The entry comes from result % 2000 and can be as high as 1999, while the table is used from 1
  // to 100 only.
  if (entry < 1 || entry > 100) return;
  const TextContentEntry& e = r.content.entries[static_cast<size_t>(entry)];
  TextSettings& s = r.settings;
  const TextScreen screen = TextScreenOf(r);
  switch (e.kind) {
    case TextEntryKind::Article:
      OpenArticle(TextViewerPartsOf(r), e.target.view(), entry, true, 1);
      RedrawScreen(screen, s);
      break;
    case TextEntryKind::Exit: r.quitFlag = true; break;
    case TextEntryKind::ColourSetup:
      // The colour screen opens only in colour mode; in mono the entry just redraws.
      if (s.monoMode == 0) ColourSettings(screen, s);
      RedrawScreen(screen, s);
      break;
    case TextEntryKind::LoadSettings: {
      bool missing = false;
      // Unlike at startup, neither the result nor `missing` is looked at, so no questions follow.
      ReadTextConfig(r.pc, s, missing);
      RedrawScreen(screen, s);
      break;
    }
    case TextEntryKind::SaveSettings: WriteTextConfig(r.pc, s); break;
    case TextEntryKind::Picture: ShowPictureEntry(TextViewerPartsOf(r), e, false); break;
    case TextEntryKind::ArticleWithSuffix:
      // The target is a stem here: "ABC" opens "ABC1".
      OpenArticle(TextViewerPartsOf(r), e.target.str() + "1", entry, true, 1);
      RedrawScreen(screen, s);
      break;
    // A target without digits gives 0, which the check at the end of this function turns into menu
    // 1.
    case TextEntryKind::Submenu: r.currentMenu = static_cast<uint8_t>(TargetNumber(e.target)); break;
    case TextEntryKind::AlignmentChoice:
      s.alignment = static_cast<uint8_t>(TargetNumber(e.target));
      r.currentMenu = 10;
      break;
    case TextEntryKind::BackgroundChoice:
      s.backgroundStyle = static_cast<uint8_t>(TargetNumber(e.target));
      DrawBackground(screen, s);
      r.currentMenu = 10;
      break;
    case TextEntryKind::DefaultSettings:
      DefaultTextSettings(s);
      RedrawScreen(screen, s);
      break;
    case TextEntryKind::ArticleNoExport:
      OpenArticle(TextViewerPartsOf(r), e.target.view(), entry, false, 1);
      RedrawScreen(screen, s);
      break;
    case TextEntryKind::PictureSequence: ShowPictureEntry(TextViewerPartsOf(r), e, true); break;
    case TextEntryKind::CharsetChoice: {
      HidePointer(screen);
      int n = e.target.empty() ? 0 : e.target[0] - '0';
      // An empty target or a first character that is no digit means charset 0: 'A' - '0' is 17 and
      // so becomes 0.
      s.charsetNumber = static_cast<uint8_t>(n < 0 || n > 9 ? 0 : n);
      // Setting the mode makes the BIOS load its own font again and bring the cursor back. So the
      // upload and the hiding of the cursor must come after it, and charset 0 needs no upload to
      // get the standard letters.
      r.pc.video.BiosSetMode(3);
      r.pc.console.ClrScr();
      LoadCharset(r.pc, r.archive, r.charsetBuffer, s.charsetNumber);
      if (s.vgaMode == 1 && s.charsetNumber > 0) UploadCharset(r.pc, r.charsetBuffer);
      ShowPointer(screen);
      HideTextCursor(r.pc);
      RedrawScreen(screen, s);
      r.currentMenu = 10;
      break;
    }
    default: break;
  }
  // A submenu number from the table that names no menu would show an empty box.
  if (r.currentMenu < 1 || r.currentMenu > 100) r.currentMenu = 1;
}

// Finds out which text memory the console writes to: colour text lies at B800, monochrome at B000.
// The result is 1 for colour and 2 for monochrome. It leaves its word on the screen, which the
// caller clears.
void RecogniseAdapter(Pc& pc, uint8_t& adapterKind) {
  pc.console.ClrScr();
  for (uint16_t segment : {uint16_t{0xB800}, uint16_t{0xB000}}) {
    uint8_t* cell = pc.video.TextSegment(segment);
    // Blanks the first character and its attribute in both segments, so that a 'Z' left from
    // earlier can't pass for the one written below.
    cell[0] = ' ';
    cell[1] = 0;
  }
  pc.console.GotoXY(1, 1);
  pc.console.Write("Zentravolia");
  adapterKind = 1;
  if (pc.video.TextSegment(0xB000)[0] == 'Z') adapterKind = 2;
}

void Run(TextReader& r, const std::vector<std::string>& commandLine) {
  Pc& pc = r.pc;
  switch (OpenArchive(pc, r.archive)) {
    case ArchiveStatus::Ok: break;
    // These two cases have no break and rely on EndWithoutScreen not returning.
    case ArchiveStatus::Missing: EndWithoutScreen(pc, "ZV17.DAT not found in " + pc.dos.DirectoryName());
    case ArchiveStatus::BadMagic: EndWithoutScreen(pc, "ZV17.DAT is not a Zentravolia 17 archive");
  }
  r.randomState = pc.ClockSeed() * 2654435761u + 1;
  MouseReset(pc, r.mousePresent);
  bool missing = false;
  if (!ReadTextConfig(pc, r.settings, missing)) {
    // The command line is read into a copy because ReadCommandLine resets its fields first. Only
    // the three fields it deals with are copied back.
    TextSettings given = r.settings;
    ReadCommandLine(commandLine, given);
    // A file that held the first five fields keeps its mode; only the last two are asked for.
    if (!missing) given.monoMode = r.settings.monoMode;
    AskQuestions(pc, given);
    r.settings.monoMode = given.monoMode;
    r.settings.vgaMode = given.vgaMode;
    r.settings.charsetNumber = given.charsetNumber;
  }
  if (missing) DefaultTextSettings(r.settings);
  // This only fills the buffer. The upload waits until the text mode is set, since a mode change
  // would replace the font.
  if (r.settings.charsetNumber > 0) LoadCharset(pc, r.archive, r.charsetBuffer, r.settings.charsetNumber);
  ReadBookmarks(pc, r.bookmarks);
  // Registered after the bookmarks are read, so an early close can't write a table that was never
  // filled.
  pc.SetSaveOnLeave([&r] { WriteBookmarks(r.pc, r.bookmarks); });
  if (r.settings.vgaMode == 1) {
    // With Random giving 0 to 99, pick runs from 1 to 100: the first two pictures get 40 chances
    // in 100 each, the third 20.
    int pick = Random(r.randomState, 100) + 1;
    std::string_view name = pick <= 40 ? "ZV17KIS.PCX" : pick <= 80 ? "ZV17320.PCX" : "U6.PCX";
    ShowVgaPicture(TextScreenOf(r), r.archive, name, r.settings.monoMode == 0);
  }
  pc.video.BiosSetMode(3);
  pc.console.ClrScr();
  if (r.settings.vgaMode == 1 && r.settings.charsetNumber > 0) UploadCharset(pc, r.charsetBuffer);
  HideTextCursor(pc);
  RecogniseAdapter(pc, r.adapterKind);
  const TextScreen screen = TextScreenOf(r);
  pc.console.ClrScr();
  DrawTitleBar(screen, r.settings);
  DrawBackground(screen, r.settings);
  r.currentMenu = 1;
  BuildTextContentTable(r.content);
  ShowPointer(screen);
  while (!r.quitFlag) {
    int32_t result = RunMenu(TextMenuPartsOf(r), r.currentMenu);
    // RunMenu packs key and entry into one number: 26005 is Enter (13) on entry 5, and 54007 is
    // Esc (27) on entry 7.
    int key = result / 2000, entry = result % 2000;
    if (key == 13) {
      Act(r, entry);
    } else if (key == 27) {
      // Esc goes up one menu. A parent of 0 marks the top, and the flag then ends the loop before
      // RunMenu could be given menu 0.
      r.currentMenu = r.content.menuParent[r.currentMenu];
      if (r.currentMenu == 0) r.quitFlag = true;
    }
  }
}

void Leave(TextReader& r) {
  Pc& pc = r.pc;
  ShowTextCursor(pc);
  HidePointer(TextScreenOf(r));
  // Attribute 7 has to be set before the clearing, because ClrScr fills the screen with the
  // current attribute.
  pc.console.SetTextAttr(7);
  pc.console.ClrScr();
  WriteBookmarks(pc, r.bookmarks);
  pc.video.BiosSetMode(3);
}

}  // namespace

void Zv17bMain(Pc& pc, const std::vector<std::string>& commandLine) {
  TextReader r(pc);
  bool started = false;
  try {
    Run(r, commandLine);
    started = true;
  } catch (const CloseRequest&) {
    // The window's close button leaves as the exit entry does, once the menus are up.
    started = r.content.menuParent[2] != 0;
  }
  if (started) Leave(r);
}

}  // namespace zv

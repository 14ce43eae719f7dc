/*
 * Brings the reader from a text console to a working graphics screen, and restores that screen
 * after full-screen pictures. StartUp sets the shutdown hook first, then opens the archive, checks
 * the mouse, reads the config, shows a title picture, and loads charset and interface before the
 * palette makes anything visible. ShowPictures repeats the later part through ReloadFrame, which
 * reads just the two bars again. Failures before graphics mode end directly; later ones go through
 * the shutdown first.
 */
#include "reader/startup.h"

#include <algorithm>
#include <string>

#include "gfx/fatal.h"
#include "gfx/pcx_picture.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/exit_screen.h"
#include "reader/fatal_exit.h"
#include "reader/member_reader.h"
#include "reader/memory_guard.h"
#include "reader/music_hooks.h"
#include "reader/shutdown.h"
#include "reader/zv17_state.h"
#include "rtl/palette.h"

namespace zv {

using zv::operator""_z;

namespace {

constexpr std::string_view kNoVesa = u8"Tényleg nem megy VESA-s kártya nélkül..."_z;

// Nothing is saved: the settings reach the file only through the exit screen.
[[noreturn]] void NoVesaAtStartUp(Pc& pc) {
  pc.console.WriteLn(kNoVesa);
  pc.Halt(kFatalExitCode);
}

// Both bars from ZVTHINGS.DAT onto both pages, each through one temporary block.
void PutBar(Pc& pc, Display& display, const ShutdownHook& shutdown, Dos::Handle file, uint16_t bytes, int16_t y,
            uint32_t& remaining) {
  // The block lives only for this call. Both bars are read through remaining, which carries the
  // count of unread bytes from one read to the next.
  uint8_t* block = AllocGuarded(pc, shutdown, bytes);
  ReadMemberBytes(pc, shutdown, file, block, bytes, remaining);
  // The block sizes are fixed; the words inside are not trusted.
  SetImageSize(block, 640, static_cast<uint16_t>((bytes - 4) / 640));
  PutImage(pc, display, 0, y, block);
  // The second page starts kPageLines lower, so this reaches it when DrawPage is 0.
  PutImage(pc, display, 0, static_cast<int16_t>(y + kPageLines), block);
  FreeGuarded(pc, block, bytes);
}

// With every entry black, drawing stays invisible until the real palette is set.
void BlackDac(Pc& pc) {
  for (int i = 0; i < 256; ++i) SetDacEntry(pc, static_cast<uint8_t>(i), 0, 0, 0);
}

// Reads the member from front to back, so the order of the reads is the layout of the data:
// palette, buttons, bottom bar, top bar, cursors, radio boxes. Moving one read would shift
// everything after it.
void LoadInterface(Zv17& z) {
  Dos::Handle file = 0;
  int index = RequireMember(z.pc, z.archive, z.shutdown, file, "ZVTHINGS.DAT");
  uint32_t remaining = static_cast<uint32_t>(z.archive.directory[index].length);
  ReadMemberBytes(z.pc, z.shutdown, file, z.workingPalette.data(), 768, remaining);
  // The user's colours replace the member's own from entry 254 on, the header and text colours.
  std::copy(z.config.textColours.begin(), z.config.textColours.end(), z.workingPalette.begin() + 254 * 3);
  for (int i = 1; i <= kButtonImages; ++i) {
    uint16_t bytes = i <= 20 ? kSmallButtonBytes : kWideButtonBytes;
    z.images.buttons[i] = AllocGuarded(z.pc, z.shutdown, bytes);
    ReadMemberBytes(z.pc, z.shutdown, file, z.images.buttons[i], bytes, remaining);
    SetImageSize(z.images.buttons[i], i <= 20 ? 33 : 67, 33);
  }
  PutBar(z.pc, z.display, z.shutdown, file, kBottomBarBytes, 329, remaining);
  PutBar(z.pc, z.display, z.shutdown, file, kTopBarBytes, 0, remaining);
  z.images.statusBackground = AllocGuarded(z.pc, z.shutdown, kStatusBackgroundBytes);
  // Copied from the screen, so the top bar must already have been drawn.
  GetImage(z.pc, z.display, 24, 5, 231, 20, z.images.statusBackground);
  for (int i = 1; i <= 3; ++i) {
    ReadMemberBytes(z.pc, z.shutdown, file, z.images.cursors[i].data(), kCursorImageBytes, remaining);
    SetImageSize(z.images.cursors[i].data(), 16, 16);
  }
  ReadMemberBytes(z.pc, z.shutdown, file, z.images.radioOff.data(), kRadioBytes, remaining);
  ReadMemberBytes(z.pc, z.shutdown, file, z.images.radioOn.data(), kRadioBytes, remaining);
  SetImageSize(z.images.radioOff.data(), 27, 27);
  SetImageSize(z.images.radioOn.data(), 27, 27);
  z.pc.dos.Close(file);
}

// ShowPicture ends the program quietly with 0 on a missing member; ours says which and fails.
void ShowRequiredPicture(Pc& pc, Display& display, const Archive& archive, const Mouse& mouse, uint8_t& pictureMode,
                         const ShutdownHook& shutdown, std::string_view name) {
  if (FindMember(archive, name) == 0) {
    shutdown();
    FatalSilent(pc, "member " + std::string(name) + " missing from ZV17.DAT");
  }
  ShowPicture(pc, display, archive, mouse, name, true, pictureMode, shutdown);
}

}  // namespace

// For r from 1 to 100 the first two pictures come up 40 times each and the third 20 times.
std::string_view TitlePicture(int r) {
  if (r <= 40) return "ZV17_1.PCX";
  if (r <= 80) return "ZV17LG12.PCX";
  return "U6.PCX";
}

// Writes all 256 entries, so colours kept outside workingPalette have to be set again afterwards.
void SetWorkingPalette(Pc& pc, Display& display, const Config& config, const std::array<uint8_t, 768>& workingPalette) {
  for (int i = 0; i < 256; ++i)
    SetStoredColour(pc, display, config, static_cast<uint8_t>(i), workingPalette.data() + 3 * i);
}

// Leaves the palette black; the caller sets it once the frame is complete.
void ReloadFrame(const FrameParts& frame) {
  Pc& pc = frame.pc;
  Display& display = frame.display;
  BlackDac(pc);
  Dos::Handle file = 0;
  int index = RequireMember(pc, frame.archive, frame.shutdown, file, "ZVTHINGS.DAT");
  uint32_t length = static_cast<uint32_t>(frame.archive.directory[index].length);
  // A member shorter than the offset counts as having nothing left, where a plain subtraction
  // would wrap to a huge unsigned number.
  uint32_t remaining = length > kBottomBarOffset ? length - kBottomBarOffset : 0;
  int error = pc.dos.Seek(file, static_cast<uint32_t>(frame.archive.directory[index].offset) + kBottomBarOffset);
  if (error != doserr::kOk) {
    pc.dos.Close(file);
    EndOnIoError(pc, frame.shutdown, error);
  }
  uint16_t page = display.DrawPage;
  // PutBar adds kPageLines itself to reach the second page, so it has to start from page 0. The
  // caller's page is put back afterwards.
  display.DrawPage = 0;
  PutBar(pc, display, frame.shutdown, file, kBottomBarBytes, 329, remaining);
  PutBar(pc, display, frame.shutdown, file, kTopBarBytes, 0, remaining);
  display.DrawPage = page;
  pc.dos.Close(file);
  // The bars have just painted over the buttons, so the record of what is drawn must be dropped
  // before the toolbar is drawn again.
  ClearToolbarDrawn(frame.toolbar);
  MenuToolbar(pc, display, frame.toolbar, frame.images, frame.nav.currentMenu, frame.config.bookmarks,
              frame.musicState);
}

// Shows the pictures in turn, then sets the graphics mode again and rebuilds frame, palette and
// cursor. The cursor is hidden throughout, and the list area is left for the caller to draw.
void ShowPictures(const ExitParts& ending, const FrameParts& frame, Cursor& cursor, const Mouse& mouse,
                  uint8_t& pictureMode, std::initializer_list<std::string_view> names) {
  Pc& pc = frame.pc;
  Display& display = frame.display;
  HideCursor(pc, display, cursor);
  pictureMode = picture_mode::kNone;
  for (std::string_view name : names)
    ShowRequiredPicture(pc, display, frame.archive, mouse, pictureMode, frame.shutdown, name);
  if (VesaSetMode(pc, display, 0x100, true) != 0) {
    pc.console.WriteLn(kNoVesa);
    ExitScreen(ending);
  }
  display.DrawPage = 0;
  SetMouseRange(pc, 0, 0, kMouseRangeX, kMouseRangeY);
  // Mouse units are a quarter of a pixel, so a cursor at 320 goes back to 1280.
  SetMousePos(pc, static_cast<int16_t>(cursor.CursorX * 4), static_cast<int16_t>(cursor.CursorY * 4));
  ReloadFrame(frame);
  SetWorkingPalette(pc, display, frame.config, ending.workingPalette);
  ShowCursor(pc, display, cursor);
}

void StartUp(Zv17& z) {
  Pc& pc = z.pc;
  // Comes first, because the hooks below and the loading steps use it when something fails.
  z.shutdown = [&z] { Shutdown(z); };
  z.text.memory.alloc = [&z](uint32_t size) { return AllocGuarded(z.pc, z.shutdown, size); };
  z.text.memory.free = [&z](uint8_t* block, uint32_t size) { z.pc.heap.Free(block, size); };
  z.text.memory.shutdown = z.shutdown;
  // Shutdown hides and removes the cursor, so it has to be initialised before a failure can lead
  // there.
  CursorInit(z.cursor);

  // Nothing has touched the video mode yet, so these failures need no shutdown.
  switch (OpenArchive(pc, z.archive)) {
    case ArchiveStatus::Ok: break;
    case ArchiveStatus::Missing: FatalSilent(pc, "ZV17.DAT not found in " + pc.dos.DirectoryName());
    case ArchiveStatus::BadMagic: FatalSilent(pc, "ZV17.DAT is not a Zentravolia 17 archive");
  }
  z.random.randSeed = pc.ClockSeed();
  pc.console.WriteLn(u8"Ha ez a program nem vagy rosszul fut, akkor próbáld a ZV17B.EXE-t!"_z);
  if (!MouseReset(pc, z.mouse)) {
    pc.console.WriteLn(u8"Neked nincs is egered! Nélküle sajnos..."_z);
    pc.Halt(kFatalExitCode);
  }
  // An unreadable config is no error; the defaults take its place.
  if (!ReadConfig(pc, z.config)) DefaultConfig(z.config);
  z.pictureMode = picture_mode::kNone;
  z.selectedColour = 1;

  int r = z.random.Random(100) + 1;
  // Set before the picture is shown, so that from here on Shutdown leaves graphics mode.
  z.leftTextMode = true;
  // A title picture that needs VBE on a card without it is the start-up's VESA failure, and says so.
  ShutdownHook titleShutdown = [&z] {
    // Restores the screen first, then asks for VBE. Without it the program ends here with the VESA
    // message; otherwise the hook returns to its caller.
    Shutdown(z);
    uint8_t info[256];
    if (z.pc.video.VbeControllerInfo(info) != vbe::kOk) NoVesaAtStartUp(z.pc);
  };
  if (FindMember(z.archive, TitlePicture(r)) == 0)
    ShowRequiredPicture(pc, z.display, z.archive, z.mouse, z.pictureMode, z.shutdown, TitlePicture(r));
  ShowPicture(pc, z.display, z.archive, z.mouse, TitlePicture(r), true, z.pictureMode, titleShutdown);
  if (VesaSetMode(pc, z.display, 0x100, true) != 0) {
    Shutdown(z);
    NoVesaAtStartUp(pc);
  }
  // Hides the loading below, since LoadInterface draws the bars straight onto the screen.
  BlackDac(pc);
  ClearToolbarDrawn(z.toolbar);

  std::string charset = "ZVCHARS" + std::to_string(z.config.charsetNumber) + ".DAT";
  if (FindMember(z.archive, charset) == 0) {
    Shutdown(z);
    FatalSilent(pc, "member " + charset + " missing from ZV17.DAT");
  }
  LoadCharset(pc, z.archive, z.text, z.config.charsetNumber, z.shutdown);
  LoadInterface(z);

  WaitRetrace(pc, z.display);
  SetMouseRange(pc, 0, 0, kMouseRangeX, kMouseRangeY);
  InstallCursor(pc, z.display, z.cursor);
  WaitRetrace(pc, z.display);
  // The picture becomes visible here, after the bars and the cursor handler are in place.
  SetWorkingPalette(z.pc, z.display, z.config, z.workingPalette);
  // Needs the cursor images that LoadInterface has read.
  SetCursorShape(pc, z.display, z.cursor, z.images.cursors[1].data(), 3, 1);
  BuildContentTable(z.content);
  z.nav.currentMenu = 1;
  // In quarter pixels this is 320, 200.
  SetMousePos(pc, 1280, 800);
  // With a card the state is 255, no song, so the player is asked directly.
  if (DetectAdlib(pc, z.music, z.shutdown))
    PlaySong(pc, z.archive, z.music, static_cast<uint8_t>(z.random.Random(5) + 1));
  ShowCursor(pc, z.display, z.cursor);
}

}  // namespace zv

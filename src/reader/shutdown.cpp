/*
 * Stops a loaded song, removes the cursor and then leaves graphics mode; clearing leftTextMode
 * keeps a repeated call from leaving it twice.
 */
#include "reader/shutdown.h"

#include "gfx/cursor.h"
#include "gfx/display.h"
#include "music/song_player.h"
#include "reader/zv17_state.h"

namespace zv {

void Shutdown(Zv17& z) {
  if (z.music.state != music::kNoCard && z.music.state != music::kNoSong) StopSong(z.pc, z.music);
  HideCursor(z.pc, z.display, z.cursor);
  RemoveCursor(z.pc, z.display, z.cursor);
  if (z.leftTextMode) LeaveGraphics(z.pc, z.display);
  z.leftTextMode = false;
}

}  // namespace zv

// The archive as the page streams it in: the DOS reads of ZV17.DAT wait for bytes still on
// their way (the page fetches members as they are opened, and the rest behind them).
#pragma once

namespace zv {

class Pc;

// From now on a read of a file the page is still filling suspends the program until the bytes it
// asks for are there; reads of bytes already there go on at once.
void HoldReadsUntilArrived(Pc& pc);

// Tells the page where the archive's members lie, so that a member's first read fetches the whole
// member at once. `extents` holds offset and length pairs.
void AnnounceMembers(const int* extents, int count);

}  // namespace zv

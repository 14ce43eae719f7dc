/*
 * Reads DOS files in full and sets a damaged settings file aside. ReadUpTo repeats short reads
 * until the count is met, a read gives nothing or DOS reports an error, and CopyToLongName passes
 * its blocks on to the long-named copy. SetDamagedFileAside words its message by whether that copy
 * succeeded.
 */
#include "rtl/dos_file.h"

namespace zv {

uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count, int& error) {
  auto* p = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  error = doserr::kOk;
  while (total < count) {
    uint32_t got = 0;
    error = dos.Read(file, p + total, count - total, got);
    if (error != doserr::kOk || got == 0) break;
    total += got;
  }
  return total;
}

uint32_t ReadUpTo(Dos& dos, Dos::Handle file, void* buffer, uint32_t count) {
  int error = doserr::kOk;
  return ReadUpTo(dos, file, buffer, count, error);
}

namespace {

// Copies file `from` to the long name `to`; a copy that cannot be finished is removed.
bool CopyToLongName(Dos& dos, std::string_view from, std::string_view to) {
  Dos::Handle in = 0, out = 0;
  if (dos.Open(from, Dos::Access::Read, in) != doserr::kOk) return false;
  bool ok = dos.CreateLongName(to, out) == doserr::kOk;
  if (ok) {
    uint8_t block[4096];
    for (uint32_t got; ok && (got = ReadUpTo(dos, in, block, sizeof block)) > 0;) {
      uint32_t put = 0;
      // A write that takes fewer bytes than it was given counts as a failure too, though DOS
      // reports no error for it.
      ok = dos.Write(out, block, got, put) == doserr::kOk && put == got;
    }
    // Close stands first so that && cannot skip it after a failed write; it also has to come
    // before the delete.
    ok = dos.Close(out) == doserr::kOk && ok;
    if (!ok) dos.DeleteLongName(to);
  }
  dos.Close(in);
  return ok;
}

}  // namespace

std::string SetDamagedFileAside(Dos& dos, std::string_view name, std::string_view reason) {
  std::string copy = std::string(name) + ".damaged";
  std::string line = std::string(name) + " in " + dos.DirectoryName() + " is damaged (" + std::string(reason) + "); ";
  if (CopyToLongName(dos, name, copy)) return line + "a copy is kept as " + copy + " and the defaults are used";
  return line + "the defaults are used";
}

}  // namespace zv

/*
 * Carries out DOS file calls with POSIX calls in one host directory and turns errno values into
 * DOS error numbers. A name is checked and mapped to a host path first, an empty path meaning a
 * bad name. Open and create then file the descriptor in files_ under a new handle, by which Read,
 * Write, Seek, Size and Close find it until Close removes it. Reading by name may turn to the
 * fallback directory, while creating, renaming and deleting stay in the DOS directory. The faults
 * set in faults_ are tested before the host call they replace.
 */
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "pc/zoz2.h"

namespace zv {
namespace {

int FromErrno(int e) {
  switch (e) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR: return doserr::kPathNotFound;
    case EMFILE:
    case ENFILE: return doserr::kTooManyOpenFiles;
    case ENOSPC: return doserr::kWriteFault;
    // EACCES, EROFS and every errno not listed above end up here.
    default: return doserr::kAccessDenied;
  }
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// DOS names are case-blind: an existing file of any case is that file. Empty when none is.
std::filesystem::path FindIn(const std::filesystem::path& dir, const std::string& upper) {
  std::error_code ec;
  // The upper-case name wins without a scan. Otherwise the first match in directory order is
  // taken, so which of two names differing only in case is found depends on the host.
  if (std::filesystem::exists(dir / upper, ec)) return dir / upper;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (Upper(entry.path().filename().string()) == upper) return entry.path();
  }
  return {};
}

}  // namespace

Dos::~Dos() {
  for (auto& [handle, file] : files_) ::close(file.fd);
}

void Dos::Report(const char* what, const std::filesystem::path& path, int error) const {
  if (!failureReport_) return;
  // NAME.$$$ is DOS's name for the temporary file a save writes before it replaces its file.
  const char* kind = Upper(path.extension().string()) == ".$$$" ? " the temporary file " : " ";
  failureReport_(std::string("cannot ") + what + kind + path.string() + ": " + std::strerror(error));
}

bool Dos::ValidName(std::string_view name) {
  if (name.empty() || name.size() > 12) return false;
  // The split is at the first dot, so a second one lands in the extension and is refused: "A.B.C"
  // gives "A" and "B.C". "NAME." passes with an empty extension.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u == '/' || u == '\\' || u == ':' || u == '*' || u == '?' || u == '"' || u == '<' || u == '>' ||
        u == '|' || u >= 0x80)
      return false;
  }
  return true;
}

bool Dos::ValidLongName(std::string_view name) {
  // "." and ".." pass the character test below but name directories, so they are refused here;
  // with both slashes refused too, a name can't lead out of the directory.
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || u == '/' || u == '\\' || u == ':' || u == '*' || u == '?' || u == '"' || u == '<' ||
        u == '>' || u == '|')
      return false;
  }
  return true;
}

std::filesystem::path Dos::LongHostPath(std::string_view name) const {
  if (!ValidLongName(name)) return {};
  auto found = FindIn(dir_, Upper(name));
  return found.empty() ? dir_ / std::string(name) : found;  // long names keep their case
}

std::filesystem::path Dos::HostPath(std::string_view name) const {
  if (!ValidName(name)) return {};
  std::string upper = Upper(name);
  auto found = FindIn(dir_, upper);
  return found.empty() ? dir_ / upper : found;  // new files are upper case
}

std::filesystem::path Dos::ReadPath(std::string_view name) const {
  auto path = HostPath(name);
  std::error_code ec;
  // When neither directory has the file, the DOS path is returned, so that opening it fails with
  // the ordinary file-not-found error.
  if (path.empty() || fallback_.empty() || std::filesystem::exists(path, ec)) return path;
  auto found = FindIn(fallback_, Upper(name));
  return found.empty() ? path : found;
}

bool Dos::Exists(std::string_view name) const {
  auto path = ReadPath(name);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int Dos::Open(std::string_view name, Access access, Handle& handle) {
  // A file that only the fallback has can't be opened for writing: HostPath gives its place in the
  // DOS directory, and open without O_CREAT fails there.
  auto path = access == Access::Read ? ReadPath(name) : HostPath(name);
  if (path.empty()) return doserr::kPathNotFound;
  const bool writing = access != Access::Read;
  if (writing && faults_.readOnly) {
    Report("open for writing", path, EROFS);
    return doserr::kAccessDenied;
  }
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since the calls made while reporting may change errno.
    int error = errno;
    // (An optional file that is not there to be read is no failure to speak of.)
    if (writing) Report("open for writing", path, error);
    return FromErrno(error);
  }
  struct stat st;
  // POSIX lets a directory be opened for reading, so the type is checked on the open descriptor.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (writing) Report("open for writing", path, EISDIR);
    return doserr::kAccessDenied;
  }
  // Numbers only go up and are not handed out again after a close, so a stale handle gets
  // kInvalidHandle instead of another file.
  handle = nextHandle_++;
  files_[handle] = {fd, path};
  return doserr::kOk;
}

int Dos::Create(std::string_view name, Handle& handle) {
  auto path = HostPath(name);
  if (path.empty()) return doserr::kPathNotFound;
  return CreateAt(path, handle);
}

int Dos::CreateLongName(std::string_view longName, Handle& handle) {
  auto path = LongHostPath(longName);
  if (path.empty()) return doserr::kPathNotFound;
  return CreateAt(path, handle);
}

int Dos::CreateAt(const std::filesystem::path& path, Handle& handle) {
  if (faults_.readOnly) {
    Report("create", path, EROFS);
    return doserr::kAccessDenied;
  }
  // Opened for reading as well, so the program can read back what it wrote through the same
  // handle.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int error = errno;
    Report("create", path, error);
    return FromErrno(error);
  }
  handle = nextHandle_++;
  files_[handle] = {fd, path};
  if (createObserver_) createObserver_(path);
  return doserr::kOk;
}

int Dos::Read(Handle handle, void* buffer, uint32_t count, uint32_t& read) {
  read = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  // The counter is tested before it is lowered: from 2, two reads pass and the third fails, as do
  // all later ones. A negative value skips both lines.
  if (faults_.readsBeforeFailure == 0) return doserr::kReadFault;
  if (faults_.readsBeforeFailure > 0) --faults_.readsBeforeFailure;
  if (faults_.shortReadLimit > 0 && count > faults_.shortReadLimit) count = faults_.shortReadLimit;
  // Runs after the short-read limit, so the gate is told of no more bytes than this call will ask
  // for. The lseek only asks for the position and doesn't move it.
  if (readGate_) {
    off_t at = ::lseek(it->second.fd, 0, SEEK_CUR);
    if (at >= 0) readGate_(it->second.fd, static_cast<uint64_t>(at), count);
  }
  auto* p = static_cast<uint8_t*>(buffer);
  // The host may deliver less than asked, so reading goes on until the count is met or the file
  // ends. End of file is still kOk: the caller must compare `read` with its count.
  while (read < count) {
    ssize_t n = ::read(it->second.fd, p + read, count - read);
    if (n < 0) {
      if (errno == EINTR) continue;
      return doserr::kReadFault;
    }
    if (n == 0) break;
    read += static_cast<uint32_t>(n);
  }
  return doserr::kOk;
}

int Dos::Write(Handle handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  if (handle == kStdOut || handle == kStdErr) {
    std::string text;
    for (char c : Zoz2ToUtf8(std::string_view(static_cast<const char*>(buffer), count)))
      if (c != '\r') text += c;  // the host's lines end in LF alone
    if (deviceOutput_) {
      deviceOutput_(handle, text);
    } else {
      for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(handle, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += static_cast<size_t>(n);
      }
    }
    // Counted in the caller's bytes, not in the UTF-8 text, whose length can differ; it is the
    // full count even if the host's stream took less.
    written = count;
    return doserr::kOk;
  }
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  uint32_t allowed = count;
  if (faults_.bytesBeforeDiskFull >= 0) {
    // bytesWritten_ adds up over all files, not per handle. With a limit of 100 and 90 written, a
    // write of 20 gets room 10: ten bytes reach the file, then kWriteFault is returned with
    // `written` at 10.
    int64_t room = faults_.bytesBeforeDiskFull - bytesWritten_;
    allowed = static_cast<uint32_t>(room <= 0 ? 0 : std::min<int64_t>(room, count));
  }
  OpenFile& file = it->second;
  auto failed = [&](int error) {
    if (!std::exchange(file.failed, true)) Report("write", file.path, error);
  };
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (written < allowed) {
    ssize_t n = ::write(file.fd, p + written, allowed - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      // The part written before the error still counts towards the disk-full limit.
      bytesWritten_ += written;
      failed(error);
      return FromErrno(error) == doserr::kWriteFault ? doserr::kWriteFault : doserr::kAccessDenied;
    }
    written += static_cast<uint32_t>(n);
  }
  bytesWritten_ += written;
  if (written < count) {
    failed(ENOSPC);
    return doserr::kWriteFault;
  }
  return doserr::kOk;
}

int Dos::Seek(Handle handle, uint32_t position) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  // A position past the end is accepted; a read there returns kOk with 0 bytes.
  if (::lseek(it->second.fd, static_cast<off_t>(position), SEEK_SET) < 0) return doserr::kReadFault;
  return doserr::kOk;
}

int Dos::Size(Handle handle, uint32_t& size) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  struct stat st;
  if (::fstat(it->second.fd, &st) != 0) return doserr::kReadFault;
  // Sizes beyond 32 bits are given as 0xFFFFFFFF rather than wrapped to a small number.
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return doserr::kOk;
}

int Dos::Close(Handle handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  int rc = ::close(it->second.fd);
  // A write the host held back can fail only now (a full disk, a network folder).
  if (int error = errno; rc != 0 && !it->second.failed) Report("write", it->second.path, error);
  // The entry goes even when close failed, so a second Close of the handle gives kInvalidHandle.
  files_.erase(it);
  return rc == 0 ? doserr::kOk : doserr::kWriteFault;
}

int Dos::Rename(std::string_view from, std::string_view to) {
  // HostPath finds an existing target in any case, so renaming to "ZV17.CFG" replaces a "zv17.cfg"
  // instead of leaving both.
  auto a = HostPath(from), b = HostPath(to);
  if (a.empty() || b.empty()) return doserr::kPathNotFound;
  // The last step of a save: the file that was to be replaced is named.
  if (faults_.readOnly) {
    Report("replace", b, EROFS);
    return doserr::kAccessDenied;
  }
  if (::rename(a.c_str(), b.c_str()) != 0) {
    int error = errno;
    Report("replace", b, error);
    return FromErrno(error);
  }
  return doserr::kOk;
}

int Dos::Delete(std::string_view name) {
  auto path = HostPath(name);
  if (path.empty()) return doserr::kPathNotFound;
  return DeleteAt(path);
}

int Dos::DeleteLongName(std::string_view longName) {
  auto path = LongHostPath(longName);
  if (path.empty()) return doserr::kPathNotFound;
  return DeleteAt(path);
}

int Dos::DeleteAt(const std::filesystem::path& path) {
  if (faults_.readOnly) return doserr::kAccessDenied;
  // A failed delete is told by the return value alone, without a failure report.
  if (::unlink(path.c_str()) != 0) return FromErrno(errno);
  return doserr::kOk;
}

std::string Dos::DirectoryName() const {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(dir_, ec).lexically_normal();
  std::string utf8 = (ec ? dir_ : full).string();
  // Normalising "/home/." leaves "/home/"; the slash is dropped, except for the root itself.
  if (utf8.size() > 1 && utf8.back() == '/') utf8.pop_back();
  std::string out;
  std::string_view rest = utf8;
  // Character by character, so that one the code page lacks costs only itself.
  while (!rest.empty()) {
    // The lead byte gives the length: 0xE2 takes 3 bytes. A stray continuation byte counts as 1,
    // and the limit to the rest's size keeps a cut-off sequence inside the string. Each step takes
    // at least one byte, so the loop ends.
    size_t len = 1;
    auto lead = static_cast<uint8_t>(rest[0]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    len = std::min(len, rest.size());
    Zoz2Result z = Utf8ToZoz2(rest.substr(0, len));
    out += z.badIndex ? std::string("?") : z.text;
    rest.remove_prefix(len);
  }
  return out;
}

}  // namespace zv

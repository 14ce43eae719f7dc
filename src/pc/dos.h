// DOS file services in the DOS current directory: open, create, block read and write, seek,
// close, rename and delete, with DOS error numbers. Names are plain 8.3 names without a path.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zv {

// DOS and run-time I/O error numbers.
namespace doserr {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kReadFault = 100;   // disk read error
inline constexpr int kWriteFault = 101;  // disk write error (disk full)
}  // namespace doserr

// Faults to inject, for tests of the programs' error paths.
struct DosFaults {
  int readsBeforeFailure = -1;       // this many reads succeed, then every read fails; -1 never
  uint32_t shortReadLimit = 0;       // >0: a read returns at most this many bytes
  int64_t bytesBeforeDiskFull = -1;  // writes fail once this many bytes have been written; -1 never
  bool readOnly = false;             // nothing can be created, renamed or deleted
};

class Dos {
 public:
  using Handle = int;
  enum class Access { Read, Write, ReadWrite };
  // The standard devices: writes to them go to the host's standard output and error.
  static constexpr Handle kStdOut = 1;
  static constexpr Handle kStdErr = 2;
  using DeviceOutput = std::function<void(Handle device, std::string_view utf8)>;

  explicit Dos(std::filesystem::path directory, std::filesystem::path readOnlyFallback = {})
      : dir_(std::move(directory)), fallback_(std::move(readOnlyFallback)) {}
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  int Open(std::string_view name, Access access, Handle& handle);
  int Create(std::string_view name, Handle& handle);  // creates or truncates
  int Read(Handle handle, void* buffer, uint32_t count, uint32_t& read);
  int Write(Handle handle, const void* buffer, uint32_t count, uint32_t& written);
  int Seek(Handle handle, uint32_t position);
  int Size(Handle handle, uint32_t& size);
  int Close(Handle handle);
  // Replaces `to` if it exists, in one step, so a save never leaves a half-written file.
  int Rename(std::string_view from, std::string_view to);
  int Delete(std::string_view name);
  bool Exists(std::string_view name) const;
  // The long-file-name services of DOS 7 (INT 21h functions 716Ch and 7141h): create or
  // truncate, and delete, a file by a long name of up to 255 printable ASCII characters
  // ("ZV17.CFG.damaged"), without a path.
  int CreateLongName(std::string_view longName, Handle& handle);
  int DeleteLongName(std::string_view longName);

  const std::filesystem::path& Directory() const { return dir_; }
  // The current directory as the host names it, absolute and in ZOZ-2 (a character outside it
  // as '?'), for a program's messages: "ZV17.DAT not found in /home/olvaso/zv17".
  std::string DirectoryName() const;
  // Called with the host path of every file created in the DOS directory.
  void SetCreateObserver(std::function<void(const std::filesystem::path&)> observer) {
    createObserver_ = std::move(observer);
  }
  // Called before every read with the host descriptor, its position and the count: a host whose
  // file is still arriving (the web page's archive) holds the read until those bytes are there.
  using ReadGate = std::function<void(int hostFd, uint64_t position, uint32_t count)>;
  void SetReadGate(ReadGate gate) { readGate_ = std::move(gate); }
  // Where handles 1 and 2 write (as UTF-8); by default the host process's own streams.
  void SetDeviceOutput(DeviceOutput output) { deviceOutput_ = std::move(output); }
  // Told, as one line of UTF-8 ("cannot create /home/o/zv17/ZV17#12.TXT: Permission denied"),
  // of every file the program asked for that could not be created, written or put in place,
  // once for each (a handle's first failed write only). The program gets its DOS error as ever.
  using FailureReport = std::function<void(std::string_view utf8Line)>;
  void SetFailureReport(FailureReport report) { failureReport_ = std::move(report); }
  DosFaults& Faults() { return faults_; }
  size_t OpenHandles() const { return files_.size(); }

  // The host path of a DOS name, or empty when the name is not a plain 8.3 name.
  std::filesystem::path HostPath(std::string_view name) const;

 private:
  static bool ValidName(std::string_view name);
  static bool ValidLongName(std::string_view name);
  // The host path of a long name, or empty when it is not one.
  std::filesystem::path LongHostPath(std::string_view name) const;
  int CreateAt(const std::filesystem::path& path, Handle& handle);
  int DeleteAt(const std::filesystem::path& path);
  // Where a read of `name` comes from: the DOS directory, or the fallback when only it has it.
  std::filesystem::path ReadPath(std::string_view name) const;

  std::filesystem::path dir_;
  // Files missing from dir_ are read from here (an installed archive); nothing is written here.
  std::filesystem::path fallback_;
  std::function<void(const std::filesystem::path&)> createObserver_;
  // Reports `what` of `path` failing with the host's `error` (an errno value).
  void Report(const char* what, const std::filesystem::path& path, int error) const;

  struct OpenFile {
    int fd;
    std::filesystem::path path;
    bool failed = false;  // a failed write was reported
  };
  std::map<Handle, OpenFile> files_;  // DOS handle -> host file
  Handle nextHandle_ = 5;             // 0-4 are the standard devices
  DosFaults faults_;
  int64_t bytesWritten_ = 0;
  DeviceOutput deviceOutput_;
  FailureReport failureReport_;
  ReadGate readGate_;
};

}  // namespace zv

/*
 * Looks up the per-user folders from the environment and the installed one from the executable's
 * own path, where an empty path means not found; only CreateUserFolder changes the disk.
 */
#include "host/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#ifndef ZV_BIN_TO_DATA
#define ZV_BIN_TO_DATA "../share/zentravolia17"
#endif

namespace zv {
namespace {

// An XDG base directory: the variable when it holds an absolute path (relative ones are to be
// ignored), else HOME joined with the default.
std::filesystem::path XdgFolder(const char* variable, const char* underHome) {
  const char* v = std::getenv(variable);
  if (v && *v == '/') return std::filesystem::path(v) / kAppFolder;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / underHome / kAppFolder;
  return {};
}

}  // namespace

std::filesystem::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

bool CreateUserFolder(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  // A folder that already exists keeps the permissions it has.
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // Goes from the root down, so EEXIST is normal for the upper parts: for
    // /home/u/.config/zentravolia17, / and /home are there already.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      ec.assign(errno, std::generic_category());
      return false;
    }
  }
  // EEXIST also comes back for a plain file of that name, which leaves ec clear here, so the error
  // is filled in below.
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

std::filesystem::path InstalledDataFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // /opt/zv/bin/zv17 gives /opt/zv/share/zentravolia17 by default; an absolute ZV_BIN_TO_DATA
  // replaces the executable's folder altogether.
  auto folder = (exe.parent_path() / ZV_BIN_TO_DATA).lexically_normal();
  return std::filesystem::is_directory(folder, ec) ? folder : std::filesystem::path{};
}

}  // namespace zv

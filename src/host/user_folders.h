// Where the readers keep their files when no --dir is given: the per-user DOS directory
// (XDG data home), the host preferences (XDG config home), and the archive an install ships.
#pragma once
#include <filesystem>
#include <string>

namespace zv {

inline constexpr const char* kAppFolder = "zentravolia17";

// $XDG_DATA_HOME/zentravolia17, or ~/.local/share/zentravolia17; empty when neither is known.
std::filesystem::path UserDataFolder();
// $XDG_CONFIG_HOME/zentravolia17, or ~/.config/zentravolia17; empty when neither is known.
std::filesystem::path UserConfigFolder();
// Creates `folder` and its missing parents as the XDG base directory rules ask, readable by the
// user alone (0700). Returns false with `ec` set when that fails.
bool CreateUserFolder(const std::filesystem::path& folder, std::error_code& ec);
// The installed share/zentravolia17 beside the running executable's bin directory (so that an
// install tree works wherever it is unpacked); empty when it is not there.
std::filesystem::path InstalledDataFolder();

}  // namespace zv

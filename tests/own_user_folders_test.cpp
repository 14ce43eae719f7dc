// Every run of the test binary has per-user folders of its own: the readers it starts remember
// their window options there (host.conf) and keep their DOS folder there, never in the folders
// of the user who runs the tests, and no test sees what another test's reader remembered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

struct OwnUserFolders {
  zvtest::TempDir root;
  OwnUserFolders() {
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // Without a runtime folder a sound library that looks for its server (PulseAudio behind ALSA)
    // makes one of its own in /tmp and leaves it there.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      std::filesystem::create_directory(root / "runtime");
      std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
      setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    }
  }
};
const OwnUserFolders ownFolders;

TEST(OwnUserFolders, AReaderRemembersItsOptionsInTheTestRunsFolder) {
  zvtest::TempDir dos;
  std::filesystem::copy_file(std::filesystem::path(ZV_BUILD_DIR) / "issue/ZV17.DAT", dos / "ZV17.DAT");
  std::ofstream(dos / "s.txt") << "wait 200\nquit\n";
  const std::string run = "SDL_VIDEODRIVER=dummy '" + std::string(ZV_BUILD_DIR) +
                          "/src/host/zv17b' --no-sound --dir '" + dos.path().string() + "' --script '" +
                          (dos / "s.txt").string() + "' S N 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  std::ifstream conf(ownFolders.root / "config/zentravolia17/host.conf");
  ASSERT_TRUE(conf) << "no host.conf in the test run's own folder";
  std::stringstream text;
  text << conf.rdbuf();
  EXPECT_NE(text.str().find("sound=no"), std::string::npos) << text.str();
}

}  // namespace

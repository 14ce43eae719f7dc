// Faults for the fault-injection tests of both readers, and what a directory holds.
#pragma once
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "test_support.h"

namespace zvtest::fault {

struct Fault {
  const char* what;
  std::function<void(zv::DosFaults&)> set;
};

// The ways a save of a file of `fileBytes` can fail.
inline std::vector<Fault> SaveFaults(int64_t fileBytes) {
  return {
      {"disk full at once", [](zv::DosFaults& f) { f.bytesBeforeDiskFull = 0; }},
      {"disk full after 10 bytes", [](zv::DosFaults& f) { f.bytesBeforeDiskFull = 10; }},
      {"disk full one byte short", [fileBytes](zv::DosFaults& f) { f.bytesBeforeDiskFull = fileBytes - 1; }},
      {"read-only directory", [](zv::DosFaults& f) { f.readOnly = true; }},
  };
}

// Only the files a reader keeps: no temporary file is left behind by a failed save.
inline std::vector<std::string> Files(const zvtest::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zvtest::fault

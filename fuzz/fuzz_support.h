// Shared by the fuzz targets: a DOS directory that lives as long as the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace zvfuzz {

inline const std::filesystem::path& Dir() {
  static zvtest::TempDir dir;  // one per fuzzing process
  return dir.path();
}

inline void Put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(Dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace zvfuzz

// Whole files in and out for the toolkit and its generators.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zvdat {

// Writes a file so that it is either complete or not there: a temporary file beside it, then a
// rename. Throws std::runtime_error naming the path on failure.
void WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The whole file. Throws std::runtime_error naming the path when it cannot be opened.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

}  // namespace zvdat

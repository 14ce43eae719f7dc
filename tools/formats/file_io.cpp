/*
 * Moves whole files between disk and memory and turns stream and rename failures into exceptions.
 * The writer fills a sibling file first and swaps it in by rename as the last step, while the
 * reader returns all bytes in one vector.
 */
#include "formats/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zvdat {

void WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path temp = path;
  // Added to the full name, so "a.dat" becomes "a.dat.part" in the same directory, where a rename
  // needn't cross file systems.
  temp += ".part";
  {
    // The block closes the stream before the rename, which some platforms refuse for an open file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes out buffered bytes now, so that a full disk shows in the stream's state before the
    // old file is replaced.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching the end is normal and doesn't set bad; a read error does.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

}  // namespace zvdat

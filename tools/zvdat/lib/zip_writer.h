// ZIP archives written in memory, as EPUB containers need them: entries in the order added,
// each stored or deflated, with a fixed timestamp so that the same input gives the same bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zvdat {

class ZipWriter {
 public:
  enum class Method : uint16_t { Store = 0, Deflate = 8 };

  // Throws std::invalid_argument for an empty name, a duplicate, or an entry of 4 GiB or more.
  void Add(std::string_view name, std::span<const uint8_t> data, Method method = Method::Deflate);
  void Add(std::string_view name, std::string_view text, Method method = Method::Deflate);
  // The whole archive: the local entries, the central directory and its end record.
  std::vector<uint8_t> Finish() const;

 private:
  struct Entry {
    std::string name;
    Method method;
    uint32_t crc, size, packedSize, offset;
  };
  static void PutDescription(std::vector<uint8_t>& out, const Entry& e);

  std::vector<uint8_t> body_;
  std::vector<Entry> entries_;
};

// The entries of a ZIP archive by its central directory, with their bytes unpacked; for tests
// and checks. Throws std::runtime_error for a damaged archive.
struct ZipEntry {
  std::string name;
  uint16_t method;
  std::vector<uint8_t> data;
  uint32_t localOffset;
};
std::vector<ZipEntry> ReadZip(std::span<const uint8_t> zip);

}  // namespace zvdat

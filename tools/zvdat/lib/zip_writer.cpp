/*
 * Builds ZIP archives in memory and reads them back. Each Add appends a finished local record to
 * body_ and keeps its CRC, sizes and offset in entries_; Finish copies body_ and writes the
 * central directory from those notes, so it changes nothing and more entries may follow it.
 * ReadZip goes the other way, from the end record to the directory and from there to each local
 * header and its bytes.
 */
#include "zvdat/lib/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace zvdat {
namespace {

// 1980-01-01 00:00, the first moment a DOS timestamp holds.
constexpr uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint16_t kVersion = 20;  // 2.0: deflate

// Low byte first, as ZIP stores its numbers; bits above the sixteenth are dropped, which Put32
// relies on for neither half because it splits the value first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The offsets ReadZip passes come from the archive itself, so the bounds check here is what turns
// a wrong one into an exception.
uint32_t Get16(std::span<const uint8_t> b, size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("zip: truncated");
  return b[at] | b[at + 1] << 8;
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// One call compresses the whole input: deflateBound gives a size that the result cannot exceed, so
// Z_FINISH needs no loop to drain the output.
std::vector<uint8_t> Deflate(std::span<const uint8_t> data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream without zlib's header and checksum, as ZIP
  // wants it; Inflate must use the same -15.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zip: deflate cannot start");
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // Frees zlib's state before the result is tested, so the throw below leaks nothing.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zip: deflate failed");
  return out;
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> packed, size_t size) {
  std::vector<uint8_t> out(size);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("zip: inflate cannot start");
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  size_t got = z.total_out;
  inflateEnd(&z);
  // The stream must both end and fill the buffer exactly: data longer than the directory's size
  // never reaches Z_STREAM_END, and shorter data fails the count.
  if (rc != Z_STREAM_END || got != size) throw std::runtime_error("zip: damaged deflate data");
  return out;
}

}  // namespace

// The fields that the local header and the central directory share, from "version needed" to
// the name's length.
void ZipWriter::PutDescription(std::vector<uint8_t>& out, const Entry& e) {
  // These fields take 24 bytes. With the signature before them and the extra length after, a local
  // header is 30 bytes, the number ReadZip adds to find the name.
  Put16(out, kVersion);
  Put16(out, 0x0800);  // names are UTF-8
  Put16(out, static_cast<uint16_t>(e.method));
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, e.crc);
  Put32(out, e.packedSize);
  Put32(out, e.size);
  Put16(out, static_cast<uint32_t>(e.name.size()));
}

// Every check and the compression come before body_ is touched, so a refused entry leaves the
// archive as it was.
void ZipWriter::Add(std::string_view name, std::span<const uint8_t> data, Method method) {
  if (name.empty()) throw std::invalid_argument("zip: empty entry name");
  for (const Entry& e : entries_)
    if (e.name == name) throw std::invalid_argument("zip: two entries named " + std::string(name));
  if (data.size() >= 0xFFFFFFFFu) throw std::invalid_argument("zip: entry too large");
  std::vector<uint8_t> packed;
  // A view of either the caller's bytes or packed, which therefore has to live until body is
  // copied below.
  std::span<const uint8_t> body = data;
  if (method == Method::Deflate) {
    packed = Deflate(data);
    body = packed;
  }
  // The CRC is of the unpacked bytes. The offset is body_'s size before the header goes in: after
  // a first entry with an 8-byte name and 20 stored bytes, the next gets 30 + 8 + 20 = 58.
  Entry e{std::string(name),
          method,
          static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))),
          static_cast<uint32_t>(data.size()),
          static_cast<uint32_t>(body.size()),
          static_cast<uint32_t>(body_.size())};
  Put32(body_, 0x04034b50);
  PutDescription(body_, e);
  Put16(body_, 0);  // no extra field: an EPUB's mimetype must start at byte 38
  body_.insert(body_.end(), e.name.begin(), e.name.end());
  body_.insert(body_.end(), body.begin(), body.end());
  entries_.push_back(std::move(e));
}

void ZipWriter::Add(std::string_view name, std::string_view text, Method method) {
  Add(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), method);
}

std::vector<uint8_t> ZipWriter::Finish() const {
  std::vector<uint8_t> out = body_;
  auto directoryStart = static_cast<uint32_t>(out.size());
  for (const Entry& e : entries_) {
    Put32(out, 0x02014b50);
    Put16(out, kVersion);  // made by
    PutDescription(out, e);
    Put16(out, 0);  // extra
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    Put32(out, e.offset);
    out.insert(out.end(), e.name.begin(), e.name.end());
  }
  // Measured before the end record is appended, which is not part of the directory.
  auto directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put32(out, directorySize);
  Put32(out, directoryStart);
  // No archive comment, so the end record is exactly the last 22 bytes, the only place ReadZip
  // looks for it.
  Put16(out, 0);
  return out;
}

std::vector<ZipEntry> ReadZip(std::span<const uint8_t> zip) {
  if (zip.size() < 22) throw std::runtime_error("zip: too short");
  size_t end = zip.size() - 22;
  if (Get32(zip, end) != 0x06054b50) throw std::runtime_error("zip: no end record (or a comment)");
  uint32_t count = Get16(zip, end + 10), at = Get32(zip, end + 16);
  std::vector<ZipEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    if (Get32(zip, at) != 0x02014b50) throw std::runtime_error("zip: damaged central directory");
    uint16_t method = static_cast<uint16_t>(Get16(zip, at + 10));
    uint32_t crc = Get32(zip, at + 16), packed = Get32(zip, at + 20), size = Get32(zip, at + 24);
    uint32_t nameLength = Get16(zip, at + 28), extra = Get16(zip, at + 30), comment = Get16(zip, at + 32);
    uint32_t local = Get32(zip, at + 42);
    if (at + 46 + nameLength > zip.size()) throw std::runtime_error("zip: truncated");
    std::string name(reinterpret_cast<const char*>(&zip[at + 46]), nameLength);
    at += 46 + nameLength + extra + comment;
    if (Get32(zip, local) != 0x04034b50) throw std::runtime_error("zip: damaged local header of " + name);
    // The local header's own name and extra lengths count here, since its extra field may differ
    // in length from the directory's.
    size_t data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
    if (data + packed > zip.size()) throw std::runtime_error("zip: " + name + " runs past the end");
    std::span<const uint8_t> body = zip.subspan(data, packed);
    std::vector<uint8_t> bytes;
    if (method == 0) bytes.assign(body.begin(), body.end());
    else if (method == 8) bytes = Inflate(body, size);
    else throw std::runtime_error("zip: " + name + " uses method " + std::to_string(method));
    if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != crc) throw std::runtime_error("zip: CRC of " + name);
    entries.push_back({std::move(name), method, std::move(bytes), local});
  }
  return entries;
}

}  // namespace zvdat

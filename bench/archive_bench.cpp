// Opening the archive's directory, and opening and reading a member, on a full archive.
#include <benchmark/benchmark.h>

#include "../tests/test_support.h"
#include "archive/archive.h"
#include "pc/pc.h"
#include "zvdat/lib/archive_file.h"

namespace {

// Times two operations on a temporary ZV17.DAT holding 100 members of 40,000 bytes, about 4 MB.
// The fixture is built before each timing loop, so making and writing the archive is not counted.
struct FullArchive {
  FullArchive() {
    std::vector<zvdat::Member> members;
    for (int i = 0; i < 100; ++i)
      members.push_back({"MEMBER" + std::to_string(i) + ".DAT", zvdat::Bytes(40000, static_cast<uint8_t>(i))});
    zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
    options.dosDirectory = dir.path();
  }
  zvtest::TempDir dir;
  zv::PcOptions options;
};

void BM_OpenArchive(benchmark::State& state) {
  // Declared before pc, so the temporary directory outlives the machine that uses it.
  FullArchive full;
  zv::Pc pc(full.options);
  zv::Archive archive;
  for (auto _ : state) benchmark::DoNotOptimize(zv::OpenArchive(pc, archive));
}
BENCHMARK(BM_OpenArchive);

void BM_OpenMemberAndRead(benchmark::State& state) {
  FullArchive full;
  zv::Pc pc(full.options);
  zv::Archive archive;
  // Opened once here, so the loop times only the member's open, read and close.
  zv::OpenArchive(pc, archive);
  std::vector<uint8_t> buffer(40000);
  for (auto _ : state) {
    zv::Dos::Handle h;
    zv::OpenMember(pc, archive, h, "MEMBER99.DAT");
    uint32_t got;
    pc.dos.Read(h, buffer.data(), 40000, got);
    // Without this, open handles would pile up with the iterations.
    pc.dos.Close(h);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_OpenMemberAndRead);

}  // namespace

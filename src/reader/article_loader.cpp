// Reading an article member into the line store.
#include "reader/article_loader.h"

#include <cstddef>

#include "archive/archive.h"
#include "archive/article_lines.h"
#include "pc/pc.h"
#include "reader/article_store.h"
#include "reader/member_reader.h"
#include "reader/memory_guard.h"

namespace zv {

namespace {

void SetLink(uint8_t* line, const uint8_t* next) {
  int32_t distance = next ? static_cast<int32_t>(next - line) : 0;
  auto u = static_cast<uint32_t>(distance);
  for (int i = 0; i < 4; ++i) line[kLineLinkOffset + i] = static_cast<uint8_t>(u >> (8 * i));
}

uint8_t* NewLine(Pc& pc, const ShutdownHook& shutdown) {
  uint8_t* line = AllocLineNode(pc, shutdown);
  line[0] = 0;
  SetLink(line, nullptr);
  return line;
}

void SetText(uint8_t* line, std::string_view text) {
  size_t n = text.size() < kArticleTextMax ? text.size() : kArticleTextMax;
  line[0] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) line[kLineTextOffset + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

void LoadArticle(Pc& pc, const Archive& archive, const ShutdownHook& shutdown, ArticleStore& store,
                 std::string_view name) {
  Dos::Handle file = 0;
  int index = RequireMember(pc, archive, shutdown, file, name);
  uint32_t remaining = static_cast<uint32_t>(archive.directory[index].length);

  // The record to be filled always waits at the end of the chain; the last one stays empty.
  uint8_t* previous = nullptr;
  uint8_t* filling = NewLine(pc, shutdown);
  store.articleHead = filling;
  int count = 1;  // wider than lineCount while the spare record is counted
  ArticleLineCutter cutter;
  auto onLine = [&](const ShortString<255>& stored) {
    if (count > kMaxArticleLines) return;  // lineCount's limit: the rest is dropped
    SetText(filling, DescrambleText(archive, stored.view()).view());
    uint8_t* next = NewLine(pc, shutdown);
    SetLink(filling, next);
    previous = filling;
    filling = next;
    ++count;
  };
  while (remaining > 0) {
    uint32_t before = remaining;
    ReadMemberBytes(pc, shutdown, file, store.blockBuffer.data(), kBlockBytes, remaining);
    uint32_t got = before - remaining;
    if (got == 0) break;  // the file ended early: cut what arrived
    cutter.Feed(store.blockBuffer.data(), got, onLine);
  }
  cutter.Finish(onLine);
  pc.dos.Close(file);

  FreeGuarded(pc, filling, kLineNodeBytes);
  if (previous) SetLink(previous, nullptr);
  else store.articleHead = nullptr;  // an empty member: no line at all
  store.lineCount = static_cast<int16_t>(count - 1);
}

}  // namespace zv

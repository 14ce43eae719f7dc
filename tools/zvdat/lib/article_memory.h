// How many lines of an article the readers hold at a heap of given size, found on the PC's own
// heap with the blocks the readers take. zv17: its interface images and the song that plays, then
// the article's line records through the memory guard (one spare while loading) and, while it is
// read, the strips of its picture and the drawing of one row; short of any of them it ends with
// its memory message. zv17b: its line records alone, taken from the heap unguarded; short of one
// it ends with its run-time error 203.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/pc.h"

namespace zvdat {

// The heap both readers get unless told otherwise (--heap).
inline const uint32_t kDefaultHeapBytes = zv::PcOptions{}.heapBytes;

// An in-article picture by its size in pixels.
struct PictureSize {
  int width = 0, height = 0;
};

// The most lines zv17 opens and shows of an article with `pictures`, while a song of
// `songBytes` plays (0: no music).
int Zv17MostLines(const std::vector<PictureSize>& pictures, uint32_t songBytes, uint32_t heapBytes = kDefaultHeapBytes);

// The most lines zv17b loads of an article.
int Zv17bMostLines(uint32_t heapBytes = kDefaultHeapBytes);

}  // namespace zvdat

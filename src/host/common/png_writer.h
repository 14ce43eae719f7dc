// Screenshots: a Frame as a PNG file with a pHYs chunk that gives the monitor's pixel aspect.
#pragma once
#include <string>

#include "host/common/frame.h"

namespace zv {

// Writes `frame` to `path`; false (with `error` set) when the file cannot be written.
bool WritePng(const std::string& path, const Frame& frame, std::string& error);

// Reads an 8-bit RGB(A) PNG back into a Frame (tests and tools); false when it cannot.
bool ReadPng(const std::string& path, Frame& frame);

}  // namespace zv

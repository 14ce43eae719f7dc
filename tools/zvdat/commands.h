// The zvdat commands. Each takes the words after its name and returns the process exit status;
// errors go to standard error. Wrong words throw UsageError (zvdat/lib/command_line.h).
#pragma once
#include <string>
#include <vector>

namespace zvdat {
using Args = std::vector<std::string>;

int CmdPack(const Args& args);
int CmdList(const Args& args);
int CmdExtract(const Args& args);
int CmdCat(const Args& args);
int CmdBuild(const Args& args);
int CmdPng(const Args& args);
int CmdOpl(const Args& args);
int CmdWav(const Args& args);
int CmdVgm(const Args& args);

// SECONDS of zvdat wav and vgm: above 0, at most an hour. Throws std::invalid_argument.
double ParseSongSeconds(const std::string& text);
int CmdSong(const Args& args);
int CmdUtf8(const Args& args);
int CmdEpub(const Args& args);
int CmdHtml(const Args& args);
}  // namespace zvdat

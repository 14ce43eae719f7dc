// zvdat: builds, lists and unpacks the archive of an issue of the magazine.
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"

namespace {
// One row of the table that drives everything here: main finds the command by name and runs it,
// and both help texts are printed from the same row.
struct Command {
  const char* name;
  // Gets the arguments after the command's name and returns the exit status of the process. A
  // wrong command line is reported by throwing UsageError, other failures by another
  // std::exception.
  int (*run)(const zvdat::Args&);
  // Leaves out "zvdat" because PrintHelp and the usage error in main both print it in front.
  const char* usage;    // the words after "zvdat"
  // Written with a small first letter and no full stop: the list shows it as it stands, while
  // PrintHelp makes it a sentence.
  const char* summary;  // one line for "zvdat --help"
  // Printed unchanged as the last thing, so it carries its own line breaks, the final one
  // included.
  const char* help;     // what "zvdat NAME --help" adds to the usage and summary
};

// The order here is the order of the list that "zvdat --help" prints. A new command needs a row
// and nothing else in this program's dispatch; its name must be unique, because the search stops
// at the first match. The texts are printed through %s, so a percent sign in them would be
// harmless.
constexpr Command kCommands[] = {
    {"build", zvdat::CmdBuild, "build ISSUEDIR OUT.DAT [--members DIR]... [--strict]",
     "pack an issue's sources (articles, pictures, songs, fonts, interface) into ZV17.DAT",
     "Reads the content table to know which articles and pictures the readers open, converts\n"
     "the UTF-8 articles of ISSUEDIR/articles to ZOZ-2 and flows them around their pictures, and\n"
     "writes OUT.DAT. Members built elsewhere (pictures, songs, fonts) are taken from each --members\n"
     "DIR. A member the readers open but nobody provided is listed at the end; the archive is still\n"
     "written unless --strict is given, but the readers cannot run it.\n"
     "\n"
     "Warnings name every file that no menu or table opens (the menus are compiled into the readers,\n"
     "so a new file alone never shows) and every article longer than a reader holds at its default\n"
     "memory, with the most lines it holds. --strict makes them errors.\n"},
    {"pack", zvdat::CmdPack, "pack OUT.DAT NAME=FILE|NAME=article:FILE ...",
     "write an archive of the given members, in that order",
     "NAME=FILE stores FILE's bytes as member NAME (at most 12 characters). NAME=article:FILE\n"
     "stores a UTF-8 text of lines of at most 80 characters as an article, scrambled as the\n"
     "readers expect.\n"},
    {"list", zvdat::CmdList, "list ARCHIVE", "the members of an archive: number, name, offset and length",
     "One line a directory entry, in the archive's order. When a name appears twice the readers\n"
     "open the later one.\n"},
    {"extract", zvdat::CmdExtract, "extract ARCHIVE MEMBER [OUT]", "one member's bytes as stored",
     "Writes the member to OUT, or to standard output when OUT is missing or '-'.\n"},
    {"cat", zvdat::CmdCat, "cat ARCHIVE MEMBER", "an article as UTF-8 text, one line as the readers show it",
     "Descrambles the article's lines and prints them in UTF-8. A member that is not an article\n"
     "(a picture, a song, a font) is refused.\n"},
    {"png", zvdat::CmdPng,
     "png [--as inline|full|vga] ARCHIVE MEMBER OUT.png | png [--as inline|full|vga] PICTURE.PCX OUT.png",
     "a picture (256-colour PCX) as a PNG file",
     "The PNG has the picture's own size and palette. A member of an archive is read as the reader\n"
     "that shows it reads it; which reading depends on the member:\n"
     "\n"
     "  1.PCX to 20.PCX  inline  zv17 shows it inside an article: rows of Xmax - Xmin + 1 pixels\n"
     "                           without fill bytes, each value shifted by 160 into the colours\n"
     "                           160-230, which the 213 bytes after the picture data give\n"
     "  ZV17KIS.PCX,     vga     zv17b shows it in 320 x 200: rows of Xmax - Xmin + 1 pixels\n"
     "  ZV17320.PCX              rounded up to even, the palette the member's last 768 bytes\n"
     "  any other        full    zv17 shows it full screen: rows of Xmax + 1 pixels rounded up to\n"
     "                           even, the palette the member's last 768 bytes\n"
     "\n"
     "--as chooses another reading: zv17b shows 8, 9, 17, 18 and 20.PCX, U6.PCX and SCROLL2.PCX\n"
     "and SCROLL3.PCX too, as vga. A PCX file of its own is read as the PCX standard has it, or,\n"
     "with --as, as the readers would show it as such a member. What a damaged member lacks\n"
     "(picture data or palette cut short) is black in the PNG, as the readers show it, and named\n"
     "in a warning on standard error; so are rows the reader takes at another length than the\n"
     "file's bytes per line, which slant the picture.\n"},
    {"opl", zvdat::CmdOpl, "opl LOG|FILE.vgm OUT.wav",
     "a log of OPL2 register writes (text or VGM) rendered by the synthesiser into a WAV",
     "LOG is a text file of lines \"SAMPLE REG VALUE\" (the output sample at which the write takes\n"
     "effect, in decimal; register and value in hex), with '#' comments and an optional line\n"
     "\"# length_samples N\", as --opl-log of the readers writes it; a VGM file of a YM3812 is\n"
     "read too. It is played through the same OPL2 synthesiser the readers use, at 49716 Hz mono.\n"},
    {"wav", zvdat::CmdWav, "wav SONG.AMD SECONDS OUT.wav | wav ARCHIVE MEMBER SECONDS OUT.wav",
     "a song (AMD module) played for SECONDS into a WAV",
     "The song is played by the readers' own music engine and OPL2 synthesiser, from a module\n"
     "file or from a member of an archive (for example ZV17.DAT ZENE1.AMD). SECONDS may have a\n"
     "fraction and is at most 3600.\n"},
    {"vgm", zvdat::CmdVgm, "vgm SONG.AMD SECONDS OUT.vgm | vgm ARCHIVE MEMBER SECONDS OUT.vgm",
     "a song (AMD module) played for SECONDS, its register writes as a VGM file",
     "The song is played by the readers' own music engine, as zvdat wav plays it, and every write\n"
     "to the OPL2 chip is logged as a VGM 1.51 file for a YM3812, with its title and composer as the\n"
     "jukebox names them. The file ends where the song wraps and loops the pass that wraps there: it\n"
     "holds the whole passes that fit in SECONDS (at most 3600), or, when SECONDS is shorter than the\n"
     "song's first pass, that pass whole, looped from the row the song goes back to.\n"},
    {"song", zvdat::CmdSong, "song SOURCE.txt OUT.AMD [--quiet] [--spectrogram OUT.png] [--loudness OUT.png]",
     "compile a song in the issue's text notation (issue/songs) into an AMD module",
     "issue/songs/README.md describes the notation. Without --quiet the module's size, patterns,\n"
     "positions, length before it repeats, the channels it uses and a measure of its sound are\n"
     "printed. The song is played past its loop: when the seconds after the wrap differ from the\n"
     "seconds they repeat, when a band comes back louder, when the loop point falls silent or the\n"
     "mix clips, a warning says so. --spectrogram writes a picture of its sound; --loudness one of\n"
     "its loudness over two passes, with the seconds around each loop point drawn close up.\n"},
    {"utf8", zvdat::CmdUtf8, "utf8 FILE [OUT]", "a text a reader saved (ZOZ-2, CR LF) as UTF-8 with LF line ends",
     "The readers export articles in the magazine's code page ZOZ-2 with DOS line ends. This\n"
     "writes the UTF-8 text to OUT, or to standard output when OUT is missing or '-'.\n"},
    {"epub", zvdat::CmdEpub, "epub ARCHIVE OUT.epub", "the issue in an archive as an EPUB 3 book",
     "The title picture is the cover, the menus are the table of contents (nested as they nest), each\n"
     "article is a chapter with its author and title, the lines joined back into paragraphs and its\n"
     "pictures between the paragraphs nearest where the reader shows them; the jukebox's songs and\n"
     "the credits close the book.\n"
     "Members the archive lacks are named on standard error and left out. The book is written under\n"
     "a temporary name and put in place when complete.\n"},
    {"html", zvdat::CmdHtml, "html ARCHIVE OUTDIR [--no-music]", "the issue in an archive as a static web site",
     "index.html is the main menu; each menu and each article has a page, the pictures are PNG\n"
     "files, and the jukebox's songs are WAV files of one pass each, rendered by the readers' own\n"
     "music engine and OPL2 synthesiser (--no-music leaves them out). The site is built in a\n"
     "directory beside OUTDIR and put in place when complete; OUTDIR must be new, empty, or a site\n"
     "that zvdat html wrote, which is replaced.\n"},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong, so that an error never mixes with output being piped on.
void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: zvdat COMMAND ...   ('zvdat COMMAND --help' explains one)\n\n");
  // Names are padded to 8 columns to line up the summaries; the longest, "extract", has 7 letters.
  // A name over 8 would push its own summary to the right.
  for (const Command& c : kCommands) std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
  std::fprintf(to, "\n  zvdat --help | --version\n");
}

// Prints usage, summary and details with a blank line between them. For "list" the middle part
// becomes "The members of an archive: number, name, offset and length."
void PrintHelp(const Command& c) {
  // A copy, because the table's text is constant and the first letter is changed.
  std::string summary = c.summary;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  std::printf("usage: zvdat %s\n\n%s.\n\n%s", c.usage, summary.c_str(), c.help);
}
}  // namespace

// The exit status is 0 after help or the version, 2 when the command line is wrong, 1 when a
// command throws while working, and otherwise whatever the command returns.
int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  std::string name = argv[1];
  // These words count only in the command's place. The word "help" alone looks at what follows:
  // "zvdat --help wav" prints the general list, "zvdat help wav" the help of wav.
  if (name == "--help" || name == "-h" || name == "help") {
    // From here name is the topic. If no command has that name, control runs on past the loop
    // below and ends at the unknown command message with status 2, so "zvdat help nosuch" is an
    // error and not an empty success.
    if (name == "help" && argc > 2) name = argv[2];  // "zvdat help wav"
    else {
      PrintUsage(stdout);
      return 0;
    }
    for (const Command& c : kCommands)
      if (name == c.name) return PrintHelp(c), 0;
  }
  if (name == "--version") {
    std::printf("zvdat (Zentravolia 17) %s\n", ZV_VERSION);
    return 0;
  }
  // The name must match exactly, capitals included; there are no abbreviations.
  for (const Command& c : kCommands) {
    if (name != c.name) continue;
    // Starts after the program's and the command's names: "zvdat cat A B" gives A and B. With no
    // further arguments both pointers are equal and args is empty.
    zvdat::Args args(argv + 2, argv + argc);
    // Asked before the command runs, so a request for help does none of its work and the commands
    // need no help text of their own.
    if (zvdat::WantsHelp(args)) return PrintHelp(c), 0;
    try {
      return c.run(args);
    } catch (const zvdat::UsageError& e) {
      // An exception with an empty message skips this line, leaving just the usage, for cases
      // where there is nothing more exact to say.
      if (*e.what()) std::fprintf(stderr, "zvdat %s: %s\n", c.name, e.what());
      std::fprintf(stderr, "usage: zvdat %s\n('zvdat %s --help' explains it)\n", c.usage, c.name);
      return 2;
    } catch (const std::exception& e) {
      // The command line was understood but the work failed, so the reason is printed without the
      // usage, and status 1 lets a script tell this from a wrong call.
      std::fprintf(stderr, "zvdat %s: %s\n", c.name, e.what());
      return 1;
    }
  }
  // Reached when no row matched, either the first argument or the topic after "help". The name is
  // repeated in quotes so that a typing error shows, and the list of commands follows.
  std::fprintf(stderr, "zvdat: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}

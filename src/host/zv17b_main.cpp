// zv17b: the text-mode reader of Zentravolia 17.
#include "host/launcher.h"
#include "textreader/zv17b.h"

int main(int argc, char** argv) { return zv::Launch({"zv17b", zv::Zv17bMain, true}, argc, argv); }

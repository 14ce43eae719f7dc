// zv17: the graphical reader of Zentravolia 17.
#include "host/launcher.h"
#include "reader/zv17.h"

int main(int argc, char** argv) { return zv::Launch({"zv17", zv::Zv17Main, false}, argc, argv); }

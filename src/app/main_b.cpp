// vesktext-console: the editor for the Linux console, which reports the
// modifier state with every key.
#include "app/program.h"

int main(int argc, char** argv) { return vesk::RunProgram(argc, argv, vesk::Build::B); }

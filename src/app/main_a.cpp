// vesktext: the editor for terminals that report no modifier state.
#include "app/program.h"

int main(int argc, char** argv) { return vesk::RunProgram(argc, argv, vesk::Build::A); }

#pragma once
// The program on a real terminal: opens the terminal, runs the editor,
// restores the terminal on every way out.

#include "base/variant.h"

namespace vesk {

int RunProgram(int argc, char** argv, Build build);

}  // namespace vesk

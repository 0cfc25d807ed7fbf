#pragma once
// F1: the help file, read in a nested editor.

#include "base/continuation.h"

namespace vesk {

struct Editor;

// Finds vesktext.hlp among the data files and opens it in a nested editor;
// says so when it is nowhere.
Continuation Help(Editor& ed);

}  // namespace vesk

#pragma once

namespace vesk {

// The line block and the box (text/blocks); 0 when not marked.
struct BlockState {
  int LineBlockFirst = 0;
  int LineBlockLast = 0;
  int BoxFirstLine = 0;
  int BoxLastLine = 0;
  int BoxFirstColumn = 0;
  int BoxLastColumn = 0;
};

}  // namespace vesk

#include "ui/key_reader.h"

#include "base/key_fold.h"
#include "base/key_names.h"
#include "core/editor.h"
#include "platform/console.h"

namespace vesk {

namespace {

// The burst being folded comes from the console.
class ConsoleSource : public KeySource {
 public:
  explicit ConsoleSource(Console& console) : console_(console) {}
  uint32_t Read() override { return console_.ReadRawKey(); }
  // Only the rest of the key press being read counts: a key typed quickly
  // after a modified key must not be folded into it.
  bool Pending() override { return console_.BurstPending(); }

 private:
  Console& console_;
};

}  // namespace

uint32_t ReadKey(Console& console, Build build) {
  ConsoleSource src(console);
  return FoldKey(src, build);
}

void ReadKey(Editor& ed) { ed.Keys.CurrentKey = ReadKey(ed.Con, ed.Variant); }

bool KeyPressed(Editor& ed) { return ed.Con.KeyPressed(); }

}  // namespace vesk

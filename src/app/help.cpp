#include "app/help.h"

#include <string>

#include "app/nested_editor.h"
#include "base/messages.h"
#include "core/editor.h"
#include "files/data_files.h"
#include "ui/message_row.h"

namespace vesk {

Continuation Help(Editor& ed) {
  const std::string name(msg::HelpFileName);
  const std::string path = FindDataFile(ed, name);
  if (path.empty()) {
    LineString text(msg::FileNotFound);
    text.Append(name);
    ShowMessage(ed, text, 1);
    return Continuation::AfterCommand;
  }
  RunNestedEditor(ed, path);
  return Continuation::Redraw;
}

}  // namespace vesk

#include "app/help.h"

#include <string>

#include "app/nested_editor.h"
#include "base/messages.h"
#include "core/editor.h"
#include "files/data_files.h"
#include "files/name_prompt.h"
#include "ui/message_row.h"

namespace vesk {

Continuation Help(Editor& ed) {
  const std::string name(msg::HelpFileName);
  const std::string path = FindDataFile(ed, name);
  if (path.empty()) {
    // Where it was looked for, so that a wrong installation can be found.
    std::string where = name + "." + std::string(msg::LookedIn) + "./";
    for (const std::string& dir : DataDirectories(ed)) where += ", " + dir;
    ShowMessage(ed, WithName(ed, msg::FileNotFound, where), 1);
    return Continuation::AfterCommand;
  }
  RunNestedEditor(ed, path);
  return Continuation::Redraw;
}

}  // namespace vesk

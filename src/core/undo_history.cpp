// The undo history: opening and closing steps around commands, undoing and
// redoing them, and the saved point that decides the changed flag.

#include "core/undo_history.h"

#include <algorithm>

#include "core/editor.h"

namespace vesk {

namespace {

UndoView ViewOf(const Editor& ed) {
  UndoView v;
  const CursorState& c = ed.Cursor;
  v.TopLine = c.TopLine;
  v.CurrentLine = c.CurrentLine;
  v.CursorColumn = c.CursorColumn;
  v.HorizontalShift = c.HorizontalShift;
  v.Blocks = ed.Blocks;
  v.CodePage = static_cast<int>(ed.Files.FileCodePage);
  return v;
}

void SetView(Editor& ed, const UndoView& v) {
  CursorState& c = ed.Cursor;
  BlockState& b = ed.Blocks;
  const int count = std::max(ed.Text.Lines.Count(), 1);
  auto line = [count](int n) { return std::clamp(n, 0, count); };
  c.CurrentLine = std::clamp(v.CurrentLine, 1, count);
  c.TopLine = std::clamp(v.TopLine, 1, c.CurrentLine);
  c.CursorColumn = std::max(v.CursorColumn, 1);
  c.HorizontalShift = std::max(v.HorizontalShift, 0);
  b = v.Blocks;
  b.LineBlockFirst = line(b.LineBlockFirst);
  b.LineBlockLast = line(b.LineBlockLast);
  b.BoxFirstLine = line(b.BoxFirstLine);
  b.BoxLastLine = line(b.BoxLastLine);
  if (b.LineBlockFirst == 0 || b.LineBlockLast < b.LineBlockFirst)
    b.LineBlockFirst = b.LineBlockLast = 0;
  if (b.BoxFirstLine == 0 || b.BoxLastLine < b.BoxFirstLine) b.BoxFirstLine = b.BoxLastLine = 0;
}

size_t StepBytes(const UndoHistory::Step& s) {
  size_t bytes = sizeof(UndoHistory::Step) + s.Ops.capacity() * sizeof(LineTable::Op);
  for (const LineTable::Op& op : s.Ops) bytes += LineTable::OpBytes(op) - sizeof(LineTable::Op);
  return bytes;
}

// A step of line images only, each equal to its line now, changed nothing.
bool ChangedNothing(const LineTable& table, const std::vector<LineTable::Op>& ops) {
  // Images are compared only where no line was put in, taken out or moved.
  for (const LineTable::Op& op : ops)
    if (op.What != LineTable::Op::Kind::Image) return false;
  for (const LineTable::Op& op : ops)
    if (!table.Unchanged(op)) return false;
  return true;
}

}  // namespace

UndoHistory::~UndoHistory() {
  for (Step& s : steps_) FreeStep(s);
  FreeStep(step_);
}

void UndoHistory::FreeStep(Step& step) {
  for (LineTable::Op& op : step.Ops) LineTable::FreeOp(op);
  step.Ops.clear();
}

void UndoHistory::Clear(LineTable& table) {
  table.Record(nullptr);
  for (Step& s : steps_) FreeStep(s);
  steps_.clear();
  FreeStep(step_);
  open_ = false;
  applied_ = 0;
  bytes_ = 0;
  baseSerial_ = ++counter_;
  saved_ = baseSerial_;
  TypingLine = 0;
}

bool UndoHistory::TakeDroppedNote() {
  const bool note = droppedNote_;
  droppedNote_ = false;
  return note;
}

void UndoHistory::DropRedo() {
  while (steps_.size() > applied_) {
    if (saved_ == steps_.back().Serial) saved_ = kNoSavedPoint;
    bytes_ -= steps_.back().Bytes;
    FreeStep(steps_.back());
    steps_.pop_back();
  }
}

void UndoHistory::DropOldest() {
  Step& s = steps_.front();
  // A saved point older than what is left can no longer be reached.
  if (saved_ == baseSerial_) saved_ = kNoSavedPoint;
  baseSerial_ = s.Serial;
  bytes_ -= s.Bytes;
  FreeStep(s);
  steps_.pop_front();
  if (applied_ > 0) --applied_;
  if (!dropped_) droppedNote_ = true;
  dropped_ = true;
}

void BeginStep(Editor& ed, StepKind kind) {
  UndoHistory& u = ed.Text.Undo;
  if (u.open_) return;
  LineTable& table = ed.Text.Lines;
  if (table.TakeUnrecorded()) {
    // What came before that change can no longer be brought back.
    const bool modified = ed.Text.Modified;
    u.Clear(table);
    if (modified) u.saved_ = UndoHistory::kNoSavedPoint;
  }
  u.step_ = UndoHistory::Step{};
  u.step_.Before = ViewOf(ed);
  u.open_ = true;
  u.kind_ = kind;
  table.Record(&u.step_.Ops);
}

bool EndStep(Editor& ed) {
  UndoHistory& u = ed.Text.Undo;
  if (!u.open_) return false;
  LineTable& table = ed.Text.Lines;
  table.Record(nullptr);
  u.open_ = false;
  UndoHistory::Step& s = u.step_;
  const UndoView after = ViewOf(ed);
  if (ChangedNothing(table, s.Ops) && after.CodePage == s.Before.CodePage) {
    UndoHistory::FreeStep(s);
    // A command may have called the text changed before it found nothing to do.
    ed.Text.Modified = TextDiffersFromSaved(ed);
    return false;
  }
  s.After = after;
  s.Neutral = !ed.Text.Modified;
  s.Serial = ++u.counter_;
  s.Ops.shrink_to_fit();
  s.Bytes = StepBytes(s);
  u.DropRedo();
  u.bytes_ += s.Bytes;
  u.steps_.push_back(std::move(s));
  u.step_ = UndoHistory::Step{};
  ++u.applied_;
  while (u.steps_.size() > 1 &&
         (u.steps_.size() > UndoHistory::kMaxSteps || u.bytes_ > UndoHistory::kMaxBytes))
    u.DropOldest();
  return true;
}

void SplitStep(Editor& ed) {
  UndoHistory& u = ed.Text.Undo;
  if (!u.IsOpen()) return;
  const StepKind kind = u.OpenKind();
  EndStep(ed);
  BeginStep(ed, kind);
}

bool ApplyStep(Editor& ed, bool undo) {
  UndoHistory& u = ed.Text.Undo;
  LineTable& table = ed.Text.Lines;
  UndoHistory::Step& s = u.steps_[undo ? u.applied_ - 1 : u.applied_];
  auto revertAll = [&] {
    long long grown = 0;
    for (auto op = s.Ops.rbegin(); op != s.Ops.rend(); ++op) {
      grown += table.Revert(*op);
      // The lines the revert took out or put back move the stored line numbers.
      if (op->What == LineTable::Op::Kind::Erased) ShiftLineNumbers(ed, op->At, -op->Count);
      if (op->What == LineTable::Op::Kind::Inserted) ShiftLineNumbers(ed, op->At, op->Count);
    }
    // The records are now the inverses, to be reverted in the opposite order.
    std::reverse(s.Ops.begin(), s.Ops.end());
    return grown;
  };
  const size_t free = ed.Memory.Free();
  const long long grown = revertAll();
  if (grown > 0 && static_cast<size_t>(grown) > free) {
    revertAll();
    return false;
  }
  if (grown > 0) {
    ed.Memory.Take(static_cast<size_t>(grown));
  } else {
    ed.Memory.Give(static_cast<size_t>(-grown));
  }
  u.bytes_ -= s.Bytes;
  s.Bytes = StepBytes(s);
  u.bytes_ += s.Bytes;
  undo ? --u.applied_ : ++u.applied_;
  SetView(ed, undo ? s.Before : s.After);
  // The file's code page only where the step changed it.
  if (s.Before.CodePage != s.After.CodePage) {
    ed.Files.FileCodePage =
        static_cast<FileState::CodePage>(undo ? s.Before.CodePage : s.After.CodePage);
  }
  ed.Text.Modified = TextDiffersFromSaved(ed);
  ed.History.LineSaved = false;
  // The lines Get file put in may be gone: Un-get has nothing left to take.
  ed.Files.UngetLast = 0;
  return true;
}

namespace {

UndoResult UndoOrRedo(Editor& ed, bool undo) {
  UndoHistory& u = ed.Text.Undo;
  const bool wasOpen = u.IsOpen();
  const StepKind kind = u.OpenKind();
  // What the open step holds so far is a step of its own, undone first.
  EndStep(ed);
  UndoResult result = UndoResult::Nothing;
  if (undo ? u.CanUndo() : u.CanRedo()) {
    result = UndoResult::NoMemory;
    if (ApplyStep(ed, undo)) result = UndoResult::Done;
  }
  u.TypingLine = 0;
  if (wasOpen) BeginStep(ed, kind == StepKind::Typing ? StepKind::Command : kind);
  return result;
}

}  // namespace

UndoResult Undo(Editor& ed) { return UndoOrRedo(ed, true); }
UndoResult Redo(Editor& ed) { return UndoOrRedo(ed, false); }

void MarkSaved(Editor& ed) {
  SplitStep(ed);
  UndoHistory& u = ed.Text.Undo;
  u.saved_ = u.CurrentSerial();
  ed.Text.Modified = false;
}

void ForgetSaved(Editor& ed) { ed.Text.Undo.saved_ = UndoHistory::kNoSavedPoint; }

bool TextDiffersFromSaved(const Editor& ed) {
  const UndoHistory& u = ed.Text.Undo;
  if (u.saved_ == UndoHistory::kNoSavedPoint) return true;
  if (u.saved_ == u.CurrentSerial()) return false;
  size_t at = 0;
  if (u.saved_ != u.baseSerial_) {
    // Serials grow from the oldest step to the newest.
    auto it = std::lower_bound(
        u.steps_.begin(), u.steps_.end(), u.saved_,
        [](const UndoHistory::Step& s, uint64_t serial) { return s.Serial < serial; });
    if (it == u.steps_.end() || it->Serial != u.saved_) return true;
    at = static_cast<size_t>(it - u.steps_.begin()) + 1;
  }
  const size_t lo = std::min(at, u.applied_), hi = std::max(at, u.applied_);
  for (size_t i = lo; i < hi; ++i)
    if (!u.steps_[i].Neutral) return true;
  return false;
}

}  // namespace vesk

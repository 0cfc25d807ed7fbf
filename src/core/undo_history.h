#pragma once
// The undo history: the changes of the text as steps, each the line table's
// reversible operations (LineTable::Op) that one command made, with where the
// cursor and the marks stood before and after it. Undoing a step reverts its
// operations from the last to the first, which turns them into the record of
// the redo; redoing does the same the other way. Saving marks a point in the
// history, so the text counts as changed exactly when it differs from that
// point by steps that changed it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/block_state.h"
#include "core/line_table.h"

namespace vesk {

struct Editor;

// What a step brings back besides the lines.
struct UndoView {
  int TopLine = 1;
  int CurrentLine = 1;
  int CursorColumn = 1;
  int HorizontalShift = 0;
  BlockState Blocks;
  int CodePage = 0;  // the file's code page, which a re-coding of the whole text changes
};

// How a step gathers its changes: one command; a run of typed characters in
// one line, which the next typed key may continue; a keystroke-buffer
// playback, which lasts as long as the buffer plays.
enum class StepKind : uint8_t { Command, Typing, Playback };

class UndoHistory {
 public:
  // Bounds: the oldest steps go first.
  static constexpr size_t kMaxSteps = 10000;
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  // A pause of this long between typed keys ends their step.
  static constexpr long long kTypingPauseMs = 1000;

  struct Step {
    std::vector<LineTable::Op> Ops;
    UndoView Before;
    UndoView After;
    uint64_t Serial = 0;
    size_t Bytes = 0;
    // The command left the text unchanged in the sense of saving (the F12
    // mark, a re-coding that changes the file's code page with the text).
    bool Neutral = false;
  };

  UndoHistory() = default;
  ~UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Drops every step and ends the recording; the text as it is now becomes
  // the saved point.
  void Clear(LineTable& table);

  bool IsOpen() const { return open_; }
  StepKind OpenKind() const { return kind_; }
  void SetOpenKind(StepKind kind) { kind_ = kind; }
  // The open step has recorded changes.
  bool OpenHasChanges() const { return open_ && !step_.Ops.empty(); }

  size_t Steps() const { return steps_.size(); }
  size_t Applied() const { return applied_; }
  size_t Bytes() const { return bytes_; }
  bool CanUndo() const { return applied_ > 0 || OpenHasChanges(); }
  bool CanRedo() const { return applied_ < steps_.size(); }
  // True once, after the oldest steps were first dropped for the bounds.
  bool TakeDroppedNote();

  // The typing run of the open Typing step: its line and the time of its
  // last key.
  int TypingLine = 0;
  long long TypedAt = 0;

 private:
  friend void BeginStep(Editor& ed, StepKind kind);
  friend bool EndStep(Editor& ed);
  friend bool ApplyStep(Editor& ed, bool undo);
  friend void MarkSaved(Editor& ed);
  friend void ForgetSaved(Editor& ed);
  friend bool TextDiffersFromSaved(const Editor& ed);

  static constexpr uint64_t kNoSavedPoint = UINT64_MAX;
  uint64_t CurrentSerial() const {
    return applied_ > 0 ? steps_[applied_ - 1].Serial : baseSerial_;
  }
  static void FreeStep(Step& step);
  void DropRedo();
  void DropOldest();

  std::deque<Step> steps_;
  size_t applied_ = 0;  // steps_[0..applied_-1] are in the text
  size_t bytes_ = 0;
  uint64_t counter_ = 0;
  uint64_t baseSerial_ = 0;  // the text before steps_[0]
  uint64_t saved_ = 0;       // the serial the saved text has, or kNoSavedPoint
  bool open_ = false;
  StepKind kind_ = StepKind::Command;
  Step step_;  // the open step, recording
  bool dropped_ = false;
  bool droppedNote_ = false;
};

// Opens a step (nothing when one is open). A change of the lines made while
// no step was open cannot be undone: the history before it is dropped.
void BeginStep(Editor& ed, StepKind kind);
// Closes the open step; a step that changed nothing is not kept. A new step
// drops the undone ones. True when a step was kept.
bool EndStep(Editor& ed);
// Closes the open step and opens another of its kind, so that what follows
// is a step of its own.
void SplitStep(Editor& ed);

enum class UndoResult { Done, Nothing, NoMemory };
// Takes back the last step (first closing the open one), or does the last
// undone step again: the lines, the cursor and marks, the changed flag. The
// open step is opened again after it. NoMemory: the budget has no room for
// the lines it brings back; nothing changed.
UndoResult Undo(Editor& ed);
UndoResult Redo(Editor& ed);
// Undo or Redo of one step that is there, after the open step was closed;
// false when memory is short.
bool ApplyStep(Editor& ed, bool undo);

// The text was written to its file: this point is the saved text.
void MarkSaved(Editor& ed);
// The file on disk no longer holds any state of the history.
void ForgetSaved(Editor& ed);
// Whether the text differs from its saved point.
bool TextDiffersFromSaved(const Editor& ed);

}  // namespace vesk

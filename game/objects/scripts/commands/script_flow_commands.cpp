// The control-flow commands (ACCEPT, REFUSE, GOTO, GOSUB, RETURN, IF, ELSE, IFEXISTINTERNAL,
// IFVISIBLE, RANDOM, NOP), the arithmetic on variables (INC, DEC, MUL, DIV, UNSET) and TIMER.
// Kept as scripts rely on them: ACCEPT and REFUSE clear the GOSUB stack even inside a
// subroutine, and RANDOM reads its percentage as written (no variables).
#include <cstring>

#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/script_numbers.h"
#include "game/objects/scripts/script_timers.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

constexpr s32 kJumpedAway = 256;  // a resumed line that jumped: no longer held to its line

s32 Accept(SCRIPT_RUN& run) {
  // The return stack belongs to the script, not to this run, so entries left behind could send a
  // later handler's RETURN into this one.
  ORV_SCRIPT_ClearReturns(run.script);
  return SCRIPT_ACCEPTED;
}

s32 Refuse(SCRIPT_RUN& run) {
  ORV_SCRIPT_ClearReturns(run.script);
  return SCRIPT_REFUSED;
}

s32 JumpTo(SCRIPT_RUN& run, const char* label) {
  // A label that is not found leaves a negative position, which must not be read from; the handler
  // then ends as accepted.
  run.pos = ORV_SCRIPT_FindLabel(run.script, label);
  return run.pos < 0 ? SCRIPT_ACCEPTED : SCRIPT_GO_ON;
}

s32 Goto(SCRIPT_RUN& run) {
  char label[SCRIPT_WORD_SIZE];
  // Changed before the jump, so a resumed timer line that leaves its line carries on at the label
  // instead of stopping at the line's end.
  if (run.event == SM_RESUME) run.event = kJumpedAway;
  if (!run.Next(label)) return SCRIPT_ACCEPTED;
  return JumpTo(run, label);
}

s32 Gosub(SCRIPT_RUN& run) {
  char label[SCRIPT_WORD_SIZE];
  if (run.event == SM_RESUME) run.event = kJumpedAway;
  if (!run.Next(label)) return SCRIPT_ACCEPTED;
  // Pushed after the label has been read, so RETURN continues with the word right behind it. A
  // failed push ends the run with a stack fault and no jump.
  if (!ORV_SCRIPT_PushReturn(run.script, run.pos)) return SCRIPT_STACK_FAULT;
  return JumpTo(run, label);
}

s32 Return(SCRIPT_RUN& run) {
  const s32 to = ORV_SCRIPT_PopReturn(run.script);
  if (to < 0) return SCRIPT_STACK_FAULT;
  run.pos = to;
  return SCRIPT_GO_ON;
}

s32 If(SCRIPT_RUN& run) {
  // The condition reads its three words whether it holds or not, so the position is at the guarded
  // statement in both cases.
  if (!SCRIPT_Condition(run)) run.SkipStatement();
  return SCRIPT_GO_ON;
}

s32 Else(SCRIPT_RUN& run) {
  // ELSE met as a command skips its own statement. For that branch to run after a false IF, the
  // skip made there has to pass the ELSE word as well.
  run.SkipStatement();
  return SCRIPT_GO_ON;
}

s32 IfExistInternal(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  if (ORV_INTERACTIVE_GetIOByName(name) == -1) run.SkipStatement();
  return SCRIPT_GO_ON;
}

s32 IfVisible(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  const IO_RECORD* other = SCRIPT_NamedObject(run.io, name);
  // A missing target or a missing running object counts as not visible, so the statement is
  // skipped.
  if (!(other && run.io && ORV_INTERACTIVE_CanSee(run.io, other))) run.SkipStatement();
  return SCRIPT_GO_ON;
}

s32 Random(SCRIPT_RUN& run) {
  char word[SCRIPT_WORD_SIZE];
  run.Next(word);
  float percent = SCRIPT_ParseReal(word);
  if (percent < 0.0f) percent = 0.0f;
  if (percent > 100.0f) percent = 100.0f;
  const float roll = static_cast<float>(platform::random::Rand()) / 32767.0f * 100.0f;
  // A roll equal to the percentage still runs the statement. With 25, a Rand value of 8191 rolls
  // about 24.998 and runs it, while 8192 rolls about 25.001 and skips it.
  if (roll > percent) run.SkipStatement();
  return SCRIPT_GO_ON;
}

s32 Nop(SCRIPT_RUN&) { return SCRIPT_GO_ON; }

enum ARITHMETIC { ADD, SUBTRACT, MULTIPLY, DIVIDE };

float Apply(ARITHMETIC how, float old, float value) {
  switch (how) {
    case ADD: return old + value;
    case SUBTRACT: return old - value;
    case MULTIPLY: return old * value;
    // Division by zero stores 0, which keeps infinities and NaN from this case out of the
    // variables and out of the truncation to a whole number.
    default: return value == 0.0f ? 0.0f : old / value;
  }
}

template <ARITHMETIC How> s32 Arithmetic(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE], value_word[SCRIPT_WORD_SIZE];
  run.Next(name);
  run.Next(value_word);
  const float value = ORV_SCRIPT_ValueAsNumber(value_word, run.script, run.io);
  const char p = name[0];
  if (p == SVAR_PREFIX_GLOBAL_TEXT || p == SVAR_PREFIX_LOCAL_TEXT) {
    ORV_SCRIPT_ErrorPopup("Unable to execute this\nOperation on a String", name);
    return SCRIPT_GO_ON;
  }
  const s32 kind = ORV_SCRIPT_PrefixKind(p);
  // A name without a variable prefix is ignored, though both words have been read by then.
  if (kind == 0) return SCRIPT_GO_ON;
  const bool global = (kind & (SVAR_GLOBAL_LONG | SVAR_GLOBAL_FLOAT)) != 0;
  if (!global && !run.vars) return SCRIPT_GO_ON;
  // The array and its count are passed on by address because setting a variable may have to add
  // it.
  SCRIPT_VARIABLE** array = global ? &script_globals : &run.vars->locals;
  s32* count = global ? &script_global_count : &run.vars->local_count;
  SCRIPT_VARIABLE* v;
  if (kind & (SVAR_GLOBAL_LONG | SVAR_LOCAL_LONG)) {
    const float old = static_cast<float>(ORV_SCRIPT_GetLong(*array, *count, name));
    // Whole variables are computed as reals and then truncated: 7 divided by 2 gives 3.5 and
    // stores 3.
    v = ORV_SCRIPT_SetLong(array, count, name, SCRIPT_TruncateToLong(Apply(How, old, value)));
  } else {
    v = ORV_SCRIPT_SetFloat(array, count, name, Apply(How, ORV_SCRIPT_GetFloat(*array, *count, name), value));
  }
  v->kind = kind;
  return SCRIPT_GO_ON;
}

s32 Unset(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  // Any name without a global prefix is looked for among the script's own variables.
  if (name[0] == SVAR_PREFIX_GLOBAL_LONG || name[0] == SVAR_PREFIX_GLOBAL_TEXT || name[0] == SVAR_PREFIX_GLOBAL_FLOAT)
    ORV_SCRIPT_RemoveVariable(&script_globals, &script_global_count, name);
  else if (run.vars)
    ORV_SCRIPT_RemoveVariable(&run.vars->locals, &run.vars->local_count, name);
  return SCRIPT_GO_ON;
}

// Interval words beyond 32 bits of milliseconds are held there.
s32 IntervalMs(const char* word, bool milliseconds) {
  const s64 n = SCRIPT_ParseLong(word);
  // Multiplied in 64 bits: 3000000 seconds make 3000000000 ms, above the 32-bit limit, and are
  // held to 2147483647.
  const s64 ms = milliseconds ? n : n * 1000;
  return ms > INT32_MAX ? INT32_MAX : ms < INT32_MIN ? INT32_MIN : static_cast<s32>(ms);
}

// TIMERname [-mi] count interval command...: the rest of the line runs later; the handler
// goes on at the next line.
s32 Timer(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  // Skips the five letters of TIMER: TIMERdoor gives the name "door", and plain TIMER an empty
  // one.
  ps::CopyBounded(name, sizeof name, run.word + 5);
  char w[SCRIPT_WORD_SIZE];
  if (!run.Next(w)) return SCRIPT_ACCEPTED;
  if (ps::EqualsNoCase(w, "KILL_LOCAL")) {
    ORV_TIMER_FreeLocal(run.io);
    return SCRIPT_GO_ON;
  }
  // A named timer is freed before the rest is read, so a new one replaces it and OFF needs no more
  // than this. Unnamed timers are not touched.
  if (name[0]) ORV_TIMER_FreeNamed(name, run.io);
  if (ps::EqualsNoCase(w, "OFF")) return SCRIPT_GO_ON;
  bool milliseconds = false, outside = false;
  if (w[0] == '-') {
    milliseconds = ORV_SCRIPT_HasOption(w, 'M');
    outside = ORV_SCRIPT_HasOption(w, 'I');
    if (!run.Next(w)) return SCRIPT_ACCEPTED;
  }
  const s32 count = SCRIPT_ParseLong(w);
  if (!run.Next(w)) return SCRIPT_ACCEPTED;
  // run.pos now stands at the command behind the interval, and that is where the timer will start.
  // The line is skipped only afterwards, so the command does not also run now.
  ORV_TIMER_Start(run.io, run.script, name, count, IntervalMs(w, milliseconds), run.pos, outside);
  run.pos = ORV_SCRIPT_SkipLine(run.script, run.pos);
  return SCRIPT_GO_ON;
}

// TIMER's entry carries the extra flag because its handler takes the timer's name from the rest of
// the command word, so longer words must reach it too.
const SCRIPT_COMMAND kCommands[] = {
    {"ACCEPT", Accept},
    {"REFUSE", Refuse},
    {"GOTO", Goto},
    {"GOSUB", Gosub},
    {"RETURN", Return},
    {"IF", If},
    {"ELSE", Else},
    {"IFEXISTINTERNAL", IfExistInternal},
    {"IFVISIBLE", IfVisible},
    {"RANDOM", Random},
    {"NOP", Nop},
    {"INC", Arithmetic<ADD>},
    {"DEC", Arithmetic<SUBTRACT>},
    {"MUL", Arithmetic<MULTIPLY>},
    {"DIV", Arithmetic<DIVIDE>},
    {"UNSET", Unset},
    {"TIMER", Timer, true},
};

}  // namespace

void SCRIPT_InstallFlowCommands() { ORV_SCRIPT_AddCommands(kCommands); }

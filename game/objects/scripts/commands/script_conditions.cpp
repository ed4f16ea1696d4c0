// IF's condition: two operands, each a text or a number by its first character, compared by
// an operator word. Kept as the scripts were written against it: == on texts ignores case
// while != counts it, an unknown operator makes the condition hold, and a number compared
// with a text fails every test but != (and holds for the class, element, type and group
// tests when both are numbers).
#include <cstring>

#include "game/characters/inventory/equipment.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "game/objects/scripts/script_numbers.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

enum OPERATOR { OP_EQ, OP_NE, OP_LE, OP_LT, OP_GE, OP_GT, OP_ISCLASS, OP_ISELEMENT, OP_ISIN, OP_ISTYPE, OP_ISGROUP,
                OP_NOTGROUP, OP_UNKNOWN };

OPERATOR OperatorOf(const char* w) {
  static const struct {
    const char* word;
    OPERATOR op;
  } kOperators[] = {{"==", OP_EQ},           {"!=", OP_NE},         {"<=", OP_LE},         {"<", OP_LT},
                    {">=", OP_GE},           {">", OP_GT},          {"ISCLASS", OP_ISCLASS}, {"ISELEMENT", OP_ISELEMENT},
                    {"ISIN", OP_ISIN},       {"ISTYPE", OP_ISTYPE}, {"ISGROUP", OP_ISGROUP}, {"!ISGROUP", OP_NOTGROUP}};
  for (const auto& o : kOperators)
    if (ps::EqualsNoCase(w, o.word)) return o.op;
  return OP_UNKNOWN;
}

struct OPERAND {
  bool is_text = false;
  char text[SCRIPT_WORD_SIZE] = "";
  float number = 0;
};

// An operand by its first character; a plain word is a text when plain_is_text, else the
// word read as a decimal real.
void Evaluate(const SCRIPT_RUN& run, const char* word, bool plain_is_text, OPERAND* out) {
  const SCRIPT_RECORD* vars = run.vars;
  switch (word[0]) {
    case SVAR_PREFIX_GLOBAL_TEXT:
    case SVAR_PREFIX_LOCAL_TEXT: {
      const bool global = word[0] == SVAR_PREFIX_GLOBAL_TEXT;
      const char* t = global ? ORV_SCRIPT_GetText(script_globals, script_global_count, word)
                             : vars ? ORV_SCRIPT_GetText(vars->locals, vars->local_count, word) : nullptr;
      out->is_text = true;
      ps::CopyBounded(out->text, sizeof out->text, t ? t : "");
      return;
    }
    case SVAR_PREFIX_GLOBAL_LONG:
    case SVAR_PREFIX_LOCAL_LONG:
    case SVAR_PREFIX_GLOBAL_FLOAT:
    case SVAR_PREFIX_LOCAL_FLOAT:
      out->number = ORV_SCRIPT_ValueAsNumber(word, run.script, run.io);
      return;
    case SVAR_PREFIX_SYSTEM: {
      char name[SCRIPT_WORD_SIZE];
      ps::CopyBounded(name, sizeof name, word);
      s32 whole = 0;
      const int kind = ORV_SCRIPT_GetSystemVar(run.script, run.io, name, out->text, sizeof out->text, &out->number, &whole);
      out->is_text = kind == SYSVAR_TEXT;
      if (kind == SYSVAR_LONG) out->number = static_cast<float>(whole);
      return;
    }
    default:
      if (plain_is_text) {
        out->is_text = true;
        ps::CopyBounded(out->text, sizeof out->text, word);
      } else {
        out->number = SCRIPT_ParseReal(word);
      }
      return;
  }
}

// B is one of the blank-separated words of A's set (both already upper case).
bool IsElement(const char* a, const char* set) {
  const size_t n = std::strlen(a);
  for (const char* p = set; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (static_cast<size_t>(end - p) == n && std::strncmp(p, a, n) == 0) return true;
    p = end;
  }
  return false;
}

bool CompareTexts(const SCRIPT_RUN& run, OPERATOR op, const char* a, const char* b) {
  char ua[SCRIPT_WORD_SIZE], ub[SCRIPT_WORD_SIZE];
  ps::CopyBounded(ua, sizeof ua, a);
  ps::CopyBounded(ub, sizeof ub, b);
  ps::UpperAsciiInPlace(ua);
  ps::UpperAsciiInPlace(ub);
  switch (op) {
    case OP_EQ: return std::strcmp(ua, ub) == 0;
    case OP_NE: return std::strcmp(a, b) != 0;
    case OP_ISCLASS: return std::strstr(ua, ub) || std::strstr(ub, ua);
    case OP_ISELEMENT: return IsElement(ua, ub);
    case OP_ISIN: return std::strstr(ub, ua) != nullptr;
    case OP_ISTYPE: {
      const IO_RECORD* io = SCRIPT_NamedObject(run.io, a);
      const u32 type = ORV_EQUIPMENT_TypeFlagFromKeyword(b);
      return io && type && (io->object_type_flags & type);
    }
    case OP_ISGROUP: {
      const IO_RECORD* io = SCRIPT_NamedObject(run.io, a);
      return io && ORV_INTERACTIVE_IsInGroup(io, b);
    }
    case OP_NOTGROUP: {
      const IO_RECORD* io = SCRIPT_NamedObject(run.io, a);
      return io && !ORV_INTERACTIVE_IsInGroup(io, b);
    }
    default: return false;
  }
}

bool CompareNumbers(OPERATOR op, float a, float b) {
  switch (op) {
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case OP_LE: return a <= b;
    case OP_LT: return a < b;
    case OP_GE: return a >= b;
    case OP_GT: return a > b;
    default: return true;  // the class, element, type and group tests of two numbers
  }
}

}  // namespace

bool SCRIPT_Condition(SCRIPT_RUN& run) {
  char a[SCRIPT_WORD_SIZE], op_word[SCRIPT_WORD_SIZE], b[SCRIPT_WORD_SIZE];
  run.Next(a);
  run.Next(op_word);
  run.Next(b);
  const OPERATOR op = OperatorOf(op_word);
  const bool plain_text = op == OP_ISTYPE || op == OP_ISGROUP || op == OP_NOTGROUP;
  OPERAND x, y;
  Evaluate(run, a, plain_text, &x);
  Evaluate(run, b, x.is_text, &y);
  if (op == OP_UNKNOWN) return true;
  if (x.is_text && y.is_text) return CompareTexts(run, op, x.text, y.text);
  if (!x.is_text && !y.is_text) return CompareNumbers(op, x.number, y.number);
  return op == OP_NE;  // one text, one number
}

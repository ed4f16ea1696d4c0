// The script language's text machinery and variables: a loaded script's record, its word
// reader and handler positions, labels and skipping; the global and local variables, the
// value of any word as a text or a number, the event parameters and the system values.
// Scripts are never compiled: the interpreter reads a handler word by word from the text.
// The global variable table and the parameter and value buffers are process-wide. Covers
// script_text.cpp (records, labels, option words), script_words.cpp (the word reader),
// script_handlers.cpp (handler positions), script_variables.cpp, script_values.cpp and
// script_system_values.cpp. Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "game/objects/scripts/script_events.h"
#include "game/objects/scripts/script_record.h"
#include "platform/base/types.h"

struct IO_RECORD;

// ---- records ----------------------------------------------------------------------------
// Ready for use after a load: empty GOSUB stack, no disabled event, locals freed, no
// master, timers not started; then the handler positions. Answers 1.
int ORV_SCRIPT_Init(SCRIPT_RECORD* script);
// Frees the locals and the text; every handler position becomes -1 (none).
void ORV_SCRIPT_Release(SCRIPT_RECORD* script);
// Releases the script, takes a copy of size bytes as its text (a zero byte is added), then
// Init: a script read from a file's bytes.
void ORV_SCRIPT_FromBytes(SCRIPT_RECORD* script, const char* bytes, s32 size);

// ---- words ------------------------------------------------------------------------------
// 1 when the last word read was preceded or contained by a line feed.
extern s32 newline_crossed;
constexpr int SCRIPT_NO_SUBSTITUTION = 2;  // GetNextWord flag: ~name~ stays as written
// Reads the word at or after position into out (SCRIPT_WORD_SIZE bytes, at most 255
// characters: longer words and quoted texts are cut there) and answers the position after
// it, or -1: outside the text, at its end, or for a word or quoted text the text ends in.
// ~name~ in a plain word becomes the value of name for the script's master (or the script)
// and the running object.
s32 ORV_SCRIPT_GetNextWord(const SCRIPT_RECORD* script, s32 position, char* out, int flags = 0);
// The keyword form, in place: ASCII letters upper-cased, underscores removed.
void ORV_SCRIPT_MakeKeyword(char* word);
bool ORV_SCRIPT_HasChar(const char* text, char c);
// Upper-cases the option word in place, then tests for the letter.
bool ORV_SCRIPT_HasOption(char* word, char letter);
int ORV_TEXT_PrefixDiffers(const char* text, const char* prefix);  // 0 when text starts so
// The position after ">>name" (case-sensitive) followed by a byte below 33; -1 when absent.
s32 ORV_SCRIPT_FindLabel(const SCRIPT_RECORD* script, const char* name);
// The position after the next line feed at or after position; -1 at the text's end.
s32 ORV_SCRIPT_SkipLine(const SCRIPT_RECORD* script, s32 position);
// Skips one statement (the rest of the line) or braced block, and an ELSE after it.
s32 ORV_SCRIPT_SkipStatement(const SCRIPT_RECORD* script, s32 position);
void ORV_SCRIPT_StripDigits(char* text);  // removes every decimal digit, in place

// ---- handler positions ------------------------------------------------------------------
// Fills event_positions: for events 1 to 74 the position of the first occurrence of the
// event's name (case-sensitive) when a byte of at most 32 follows it and the handler is not
// just "{ ACCEPT }"; -1 otherwise, and for 0 and 75 to 79.
void ORV_SCRIPT_ComputeShortcuts(SCRIPT_RECORD* script);
// The same search for any event name ("ON HIT", "ON MYEVENT"): the position of its handler,
// -1 when the script has none.
s32 ORV_SCRIPT_FindEventName(const SCRIPT_RECORD* script, const char* event_name);
// The handler position of a numbered event, -1 for none and for numbers outside 1..74.
s32 ORV_SCRIPT_GetEventPosition(const SCRIPT_RECORD* script, s32 event);

// ---- variables --------------------------------------------------------------------------
// The global variables: one growable array and its count, for the whole game.
extern SCRIPT_VARIABLE* script_globals;
extern s32 script_global_count;
// The table a script's locals live in: its master's when it has one.
SCRIPT_RECORD* ORV_SCRIPT_VariableScript(SCRIPT_RECORD* script);

// The first used entry whose name equals the given one without regard to case; null when
// none.
SCRIPT_VARIABLE* ORV_SCRIPT_FindVariable(SCRIPT_VARIABLE* array, s32 count, const char* name);
// Grows the array by one zeroed entry and answers it.
SCRIPT_VARIABLE* ORV_SCRIPT_AddVariable(SCRIPT_VARIABLE** array, s32* count);
// Removes the entry of exactly this name (case counts), keeping the others' order.
bool ORV_SCRIPT_RemoveVariable(SCRIPT_VARIABLE** array, s32* count, const char* name);
s32 ORV_SCRIPT_GetLong(SCRIPT_VARIABLE* array, s32 count, const char* name);    // 0: none
float ORV_SCRIPT_GetFloat(SCRIPT_VARIABLE* array, s32 count, const char* name); // 0: none
char* ORV_SCRIPT_GetText(SCRIPT_VARIABLE* array, s32 count, const char* name);  // null: none
// Find or create by name (cut to 63 characters), then store. The kind is not changed: the
// caller stores the kind of the name's prefix afterwards.
SCRIPT_VARIABLE* ORV_SCRIPT_SetLong(SCRIPT_VARIABLE** array, s32* count, const char* name, s32 value);
SCRIPT_VARIABLE* ORV_SCRIPT_SetFloat(SCRIPT_VARIABLE** array, s32* count, const char* name, float value);
SCRIPT_VARIABLE* ORV_SCRIPT_SetText(SCRIPT_VARIABLE** array, s32* count, const char* name, const char* text);
void ORV_SCRIPT_FreeVariables(SCRIPT_VARIABLE** array, s32* count);
void ORV_SCRIPT_FreeGlobals();
// The destination's class-script locals become a copy of the source's.
void ORV_SCRIPT_CopyClassLocals(IO_RECORD* destination, const IO_RECORD* source);
// The kind a variable name's first byte gives (SVAR_*), 0 for a literal or a system value.
s32 ORV_SCRIPT_PrefixKind(char prefix);
// The script debugger's write: without an object "#", "$", "&" globals; with one "@", 0xA3,
// 0xA7 locals of its class script. Numbers are read in the C locale.
void ORV_SCRIPT_SetVariableFromText(IO_RECORD* io, const char* name, const char* text);
// "name = value\r\n" per variable (texts as they are, "%d", "%f").
void ORV_SCRIPT_ListGlobals(std::string* out);
void ORV_SCRIPT_ListLocals(const SCRIPT_RECORD* script, std::string* out);

// ---- word values ------------------------------------------------------------------------
// `script` is the running script: its master, when it has one, holds the locals and timers.
// The value of a word as a text, in one static buffer that the next call overwrites: a
// variable's value ("VOID" for a missing text, 0 for a missing number), a system value, or
// the word itself. The copy is bounded by the buffer.
const char* ORV_SCRIPT_ValueAsText(const char* word, SCRIPT_RECORD* script, IO_RECORD* io);
float ORV_SCRIPT_ValueAsNumber(const char* word, SCRIPT_RECORD* script, IO_RECORD* io);
// Reads the next word and replaces it in place (out: SCRIPT_WORD_SIZE bytes) by its value
// ("" for a missing text); answers the position after it.
s32 ORV_SCRIPT_ReadWordValue(IO_RECORD* io, SCRIPT_RECORD* script, s32 position, char* out);
// The object a name gives (SELF and ME the running one, self), null when unknown; its index
// (-1 when unknown).
IO_RECORD* SCRIPT_NamedObject(IO_RECORD* self, const char* name);
s32 SCRIPT_NamedIndex(IO_RECORD* self, const char* name);

// The parameter words of the event being run: at most five of 63 characters.
constexpr s32 SCRIPT_PARAM_COUNT = 5;
constexpr s32 SCRIPT_PARAM_SIZE = 64;
extern char script_params[SCRIPT_PARAM_COUNT][SCRIPT_PARAM_SIZE];
void ORV_SCRIPT_SplitParams(const char* text);

// System value kinds.
constexpr int SYSVAR_TEXT = 1, SYSVAR_FLOAT = 2, SYSVAR_LONG = 3;
// Upper-cases name (a "^" name) in place and answers its kind with the value in text (of
// text_size bytes), real or whole.
int ORV_SCRIPT_GetSystemVar(SCRIPT_RECORD* script, IO_RECORD* io, char* name, char* text, size_t text_size,
                            float* real, s32* whole);

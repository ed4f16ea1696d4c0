// The records of the script language: a loaded script (SCRIPT_RECORD, twice in every
// object: its class and its instance script) and a named variable (SCRIPT_VARIABLE). Script
// text is bytes as read from the ".osl" file (Latin-1; the bytes 0xA3 and 0xA7 are the local
// text and local whole-number prefixes); it is never converted. Main thread only.
#pragma once

#include "platform/base/types.h"

constexpr s32 SCRIPT_GOSUB_DEPTH = 10;
constexpr s32 SCRIPT_TIMERS = 4;          // the script's own timers 1 to 4 (^#TIMER1..4)
constexpr s32 SCRIPT_EVENT_SLOTS = 80;    // event_positions entries; 1 to 74 have handlers
constexpr s32 SCRIPT_WORD_SIZE = 256;     // every word buffer: 255 characters and a zero
constexpr s32 SCRIPT_WORD_MAX = SCRIPT_WORD_SIZE - 1;

struct SCRIPT_VARIABLE;

struct SCRIPT_RECORD {
  s32 size = 0;           // bytes of text; 0 when no file was loaded
  char* text = nullptr;   // owned (malloc), followed by a zero byte; null when none
  s32 gosub_stack[SCRIPT_GOSUB_DEPTH] = {};  // return positions, -1 free
  s32 local_count = 0;
  SCRIPT_VARIABLE* locals = nullptr;         // owned (malloc)
  u32 timer_start[SCRIPT_TIMERS] = {};       // 0: not started
  u32 disabled_events = 0;                   // SETEVENT's bits
  // The script whose locals, timer starts and disabled-event bits this one uses (an
  // instance script's class script); null: its own.
  SCRIPT_RECORD* master = nullptr;
  // For events 0 to 79 the text position of the "O" of the handler's "ON <name>", -1 for
  // none. Only 1 to 74 are ever set; the others stay -1.
  s32 event_positions[SCRIPT_EVENT_SLOTS] = {};
};

// Variable kinds.
constexpr s32 SVAR_GLOBAL_TEXT = 1, SVAR_LOCAL_TEXT = 2, SVAR_GLOBAL_LONG = 4, SVAR_LOCAL_LONG = 8,
              SVAR_GLOBAL_FLOAT = 16, SVAR_LOCAL_FLOAT = 32;
constexpr s32 SVAR_NAME_SIZE = 64;  // 63 characters, prefix included, and a zero

// Name prefixes: the first byte of a variable's name gives its kind and table.
constexpr char SVAR_PREFIX_GLOBAL_TEXT = '$';
constexpr char SVAR_PREFIX_LOCAL_TEXT = static_cast<char>(0xA3);
constexpr char SVAR_PREFIX_GLOBAL_LONG = '#';
constexpr char SVAR_PREFIX_LOCAL_LONG = static_cast<char>(0xA7);
constexpr char SVAR_PREFIX_GLOBAL_FLOAT = '&';
constexpr char SVAR_PREFIX_LOCAL_FLOAT = '@';
constexpr char SVAR_PREFIX_SYSTEM = '^';

struct SCRIPT_VARIABLE {
  s32 kind = 0;              // SVAR_*; 0 marks an unused entry
  s32 long_value = 0;        // for a text: its length plus 1
  float float_value = 0;
  char* text_value = nullptr;  // owned (malloc) by a text variable
  char name[SVAR_NAME_SIZE] = {};  // prefix included
  // The lookups' hash of the name (its letters upper-cased), set by the setters that make
  // the entry; 0 for an entry whose name was written another way, which is then compared
  // in full. Names never change once made.
  u32 name_hash = 0;
};

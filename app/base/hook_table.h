// The one way lower code calls upward: a hook table.
//
// A layer that must call a layer above it owns one table of function pointers, named for it
// (<OWNER>_HOOKS) and reached through its one accessor. Each slot is declared with a harmless
// default beside it (nothing is done, nothing is found), so no caller ever checks for null,
// and a test can put a table back with `= <OWNER>_HOOKS{}`. The shell fills every slot of
// every table in one function, KREPA_FillHookTables (shell/core/hook_tables.cpp), before
// anything else runs. A slot never points down or sideways: what the owner can reach it
// calls directly, and what it reads of an interactive object it reads from the object's
// engine part (app/interactive/io_engine_part.h), so a slot is an event or a question that
// an upper layer answers, never the getter of a field.
//
// A slot whose filler is not built yet is listed in its owner's <OWNER>_HOOKS_OPTIONAL
// (offsetof each slot, or HOOK_EVERY_SLOT for the whole table), with a note that says
// what it waits for; the start-up test checks that every other slot holds something other
// than its default once the program has started. Tables hold nothing but function pointers.
#pragma once

#include <cstddef>

// In an optional list: every slot of the table may keep its default.
inline constexpr size_t HOOK_EVERY_SLOT = static_cast<size_t>(-1);

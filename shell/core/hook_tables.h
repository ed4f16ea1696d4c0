// The filling of every hook table (app/base/hook_table.h): the one place where the lower
// layers' calls upward are wired to the layers that answer them. Main thread only.
#pragma once

// Fills every slot of every hook table, slot by slot, table by table from the bottom layer
// up. The executables' start-up runs it before anything else; a test that needs the real
// wiring runs it too. Slots whose filler is not built keep their defaults (each owner's
// <OWNER>_HOOKS_OPTIONAL, whose note says what it waits for).
void KREPA_FillHookTables();

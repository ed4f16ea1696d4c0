// Which of the two build configurations this program is.
//
// The game configuration (`orv`) never reads the command line, the registry or the
// editor's dialogs; the editing configuration (`orv-edit`) runs the same code with the
// editor switches on. The executable's entry point fixes the choice before anything
// else runs; the libraries are the same in both, so tests may choose either.
#pragma once

bool KREPA_IsGameConfiguration();
void KREPA_SetBuildConfiguration(bool game_configuration);

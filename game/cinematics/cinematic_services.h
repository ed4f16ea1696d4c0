// What start-up and the frame step ask of the cinematic player: stand-ins under which no
// cinematic ever plays (waits for subsystem 10). Main thread only.
#pragma once

void ORV_CINEMATIC_CreatePlayer();
void ORV_CINEMATIC_DeletePlayer();
bool ORV_CINEMATIC_IsActive();
// Closes the cinematic being shown; nothing when none is.
void ORV_CINEMATIC_Stop();
void ORV_CINEMATIC_RestoreBitmaps();

// What start-up and the frame step ask of the cinematic player. Until it lands no
// cinematic ever plays. Main thread only.
#pragma once

void ORV_CINEMATIC_CreatePlayer();
void ORV_CINEMATIC_DeletePlayer();
bool ORV_CINEMATIC_IsActive();
// Closes the cinematic being shown; nothing when none is.
void ORV_CINEMATIC_Stop();
void ORV_CINEMATIC_RestoreBitmaps();

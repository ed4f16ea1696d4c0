// Stand-ins of the global frame capture and the single snapshots (waits for subsystem 11).
#include "editor/snapshot.h"

SNAPSHOT_SETTINGS snapshot_settings;
s32 snapshots_written = 0;

void ORV_SNAPSHOT_CreateGlobal(const char*, const char*) {}
void ORV_SNAPSHOT_DestroyGlobal() {}
void ORV_SNAPSHOT_FrameHook() {}
void ORV_SNAPSHOT_Take(const char*, s32, s32) { ++snapshots_written; }

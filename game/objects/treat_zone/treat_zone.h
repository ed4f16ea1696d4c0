// The treat zone: the list of objects the game treats this frame (the characters that run
// their behaviour, the objects drawn, collided with and picked), rebuilt by
// ORV_TREATZONE_Update every third call. Its entries stay valid until the next rebuild; an
// object released leaves it at once. Main thread only.
#pragma once

#include "app/math/vector.h"
#include "platform/base/types.h"

struct IO_RECORD;

constexpr u32 TREATZONE_NEIGHBOUR = 0x8000000;  // entry flag: taken in as a neighbour

struct TREAT_ZONE_ENTRY {
  s32 index = -1;         // the object's table index (the player 0; the dragged object may be -1)
  IO_RECORD* io = nullptr;  // null after ORV_TREATZONE_RemoveIO
  u32 flags = 0;          // the object's object_flags when added, with TREATZONE_NEIGHBOUR
  s16 presence = 0;       // the object's presence when added
};

struct TREAT_ZONE_LIST {
  TREAT_ZONE_ENTRY* entries = nullptr;
  s32 count = 0;
  s32 capacity = 0;
};
extern TREAT_ZONE_LIST treat_zone;

// Appends the object once (an object already listed is not added again); the list grows
// by one entry when full.
void ORV_TREATZONE_AddIO(IO_RECORD* io, s32 index, bool neighbour);
// Blanks every entry of the object (index, object and flags 0).
void ORV_TREATZONE_RemoveIO(const IO_RECORD* io);
void ORV_TREATZONE_Empty();  // count 0, buffer kept

// The rebuild's state: the treat radius, the objects found in the zone, the call counter
// (-1 before the first call) and the camera position saved when it was last reset.
struct TREAT_ZONE_STATE {
  float radius = 3200.0f;
  s32 in_zone = 0;
  s32 calls = -1;
  HOLVA_VEC3 camera{0, 0, 0};
};
extern TREAT_ZONE_STATE treat_zone_state;

// Rebuilds the treat zone on every third call, at once when forced (the first call counts
// as forced) or when the camera moved more than 100 units since the count restarted; true
// when it rebuilt. Objects that left the zone hear ON TREATOUT; one that refuses it keeps
// its in-zone state flag.
bool ORV_TREATZONE_Update(int force);
void ORV_TREATZONE_Clear();

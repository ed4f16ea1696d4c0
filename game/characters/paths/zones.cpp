// Zone membership of objects and the player, with the enter and leave events to them and
// to the zones' controllers, and the settings a zone gives the player's surroundings.
#include "game/characters/paths/zones.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/base/frame_times.h"
#include "app/base/player_record.h"
#include "app/sound/sound_layer.h"
#include "engine/render/atmosphere.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/objects/table/io_record.h"
#include "game/objects/object_services.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"

ZONE_PASS zone_pass;
ZONE_TRACE zone_trace;

namespace {

constexpr s16 kPresenceGone = 8, kPresenceNone = 255;

std::string Upper(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = platform::strings::ToUpperAscii(c);
  return out;
}

s32 Send(IO_RECORD* io, s32 event, const std::string& params) {
  // The event is recorded before it is sent, so events sent by the receiver's script in turn come
  // after it. The slot is the running total modulo the ring size: the 33rd event overwrites the
  // first. Only this copy is cut to fit; the script gets the full text.
  ZONE_EVENT& e = zone_trace.entries[zone_trace.total++ % ZONE_TRACE_SIZE];
  e.receiver = io, e.event = event;
  std::snprintf(e.params, sizeof e.params, "%s", params.c_str());
  return ORV_SCRIPT_SendObjectEvent(io, event, params.c_str(), nullptr);
}

IO_RECORD* Controller(const PATH_ZONE* zone) {
  if (!zone || !zone->controller[0]) return nullptr;
  return ORV_INTERACTIVE_Get(ORV_INTERACTIVE_GetIOByName(zone->controller));
}

void ToController(const PATH_ZONE* zone, s32 event, const std::string& params) {
  if (IO_RECORD* c = Controller(zone)) Send(c, event, params);
}

// "<script name> <ZONE>" for an object's controller events.
std::string ObjectParams(const IO_RECORD* io, const PATH_ZONE* zone) {
  char name[128];
  ORV_INTERACTIVE_GetScriptName(io, name, sizeof name);
  return std::string(name) + " " + Upper(zone->name);
}

// Where zones overlap, the list's order decides. A height of 0 marks a plain path, which holds
// nothing; a negative height still counts as a zone.
PATH_ZONE* FirstZoneHolding(float x, float y, float z) {
  for (s32 i = 0; i < path_count; ++i) {
    PATH_ZONE* p = path_list[i];
    if (p && p->height != 0 && ORV_PATHS_IsPointInZone(p, x, y, z)) return p;
  }
  return nullptr;
}

void Enter(IO_RECORD* io, PATH_ZONE* zone, bool may_skip) {
  // Noted before the early return below, so a skipped entry is not sent later as a change of
  // presence.
  io->zone_presence = io->presence;
  const std::string name = Upper(zone->name);
  // The skip silences both the object and the controller. TestObject stores the zone all the same,
  // so the entry is not made up for on a later pass.
  if (may_skip && zone_pass.just_loaded && (name == "INGOT_MAKER" || name == "MAULD_USER")) return;
  Send(io, SM_ENTERZONE, name);
  ToController(zone, SM_CONTROLLEDZONE_ENTER, ObjectParams(io, zone));
}

// Compares the zone the object is in now with the one stored at its last test. An object that
// stays put but whose presence has changed is sent the enter events again, with no leave before
// them. On a move between zones the old zone's leave events go out before the new zone's enter
// events.
void TestObject(IO_RECORD* io) {
  PATH_ZONE* now = ORV_PATHS_ZoneOfIO(io);
  PATH_ZONE* old = io->zone;
  if (!old && now) {
    Enter(io, now, true);
  } else if (old && old == now) {
    if (io->presence != io->zone_presence) Enter(io, now, true);
  } else if (old) {
    ORV_PATHS_SendLeaveEvents(io, old, true);
    if (now) Enter(io, now, false);
  }
  // Stored after the events, so io->zone still names the previous zone while they are sent.
  io->zone = now;
}

void ApplySettings(const PATH_ZONE* zone) {
  // The zone's volume is a percentage: 80 becomes 0.8.
  if ((zone->flags & 0x2) && zone->ambiance[0])
    ORV_SOUND_SwitchAmbiance(zone->ambiance, 0, zone->ambiance_volume * 0.01f);
  if (zone->flags & 0x8) {
    DesiredAtmosphere.flags |= ATMOSPHERE_WANT_DEPTH;
    DesiredAtmosphere.clip_depth = zone->far_clip;
  }
  if (zone->flags & 0x4) {
    DesiredAtmosphere.flags |= ATMOSPHERE_WANT_COLOUR;
    std::copy(zone->fog_colour, zone->fog_colour + 3, DesiredAtmosphere.fog_colour);
  }
}

// Only coming from no zone applies the zone's settings. A move straight from one zone to another
// tells the two controllers, leave first, and sends the player's own object nothing.
void TestPlayer(IO_RECORD* self) {
  PATH_ZONE* now = ORV_PATHS_ZoneOfPlayer();
  PATH_ZONE* old = player.current_zone;
  // This also covers being in no zone before and after, so below at least one of the two is set
  // and the null checks pick the right one.
  if (now == old) return;
  if (!old) {
    Send(self, SM_ENTERZONE, Upper(now->name));
    ApplySettings(now);
    ToController(now, SM_CONTROLLEDZONE_ENTER, "PLAYER " + Upper(now->name));
  } else if (!now) {
    Send(self, SM_LEAVEZONE, Upper(old->name));
    script_requests.level_change_trigger = -1;  // leaving a zone cancels a requested level change
    ToController(old, SM_CONTROLLEDZONE_LEAVE, "PLAYER " + Upper(old->name));
  } else {
    ToController(old, SM_CONTROLLEDZONE_LEAVE, "PLAYER " + Upper(old->name));
    ToController(now, SM_CONTROLLEDZONE_ENTER, "PLAYER " + Upper(now->name));
  }
  player.current_zone = now;
}

}  // namespace

s32 ORV_PATHS_SendLeaveEvents(IO_RECORD* io, PATH_ZONE* zone, bool tell_object) {
  if (!io || !zone) return SCRIPT_ACCEPTED;
  if (tell_object) Send(io, SM_LEAVEZONE, Upper(zone->name));
  IO_RECORD* controller = Controller(zone);
  return controller ? Send(controller, SM_CONTROLLEDZONE_LEAVE, ObjectParams(io, zone)) : SCRIPT_ACCEPTED;
}

// An object without a world position counts as being in no zone, so TestObject treats it as having
// left.
PATH_ZONE* ORV_PATHS_ZoneOfIO(const IO_RECORD* io) {
  HOLVA_VEC3 at{0, 0, 0};
  if (!io || !ORV_INVENTORY_GetIOWorldPosition(io, &at)) return nullptr;
  return FirstZoneHolding(at.x, at.y, at.z);
}

PATH_ZONE* ORV_PATHS_ZoneOfPlayer() { return FirstZoneHolding(player.pos[0], player.pos[1] + 160.0f, player.pos[2]); }

// Tests a share of the object table per frame, going round from the cursor. Empty and unsuitable
// slots use up the share too: with 1000 slots and 16 ms frames a full round takes 63 frames. In a
// small table a slot may come up more than once in a pass, which sends nothing new while its zone
// and presence stay the same.
void ORV_PATHS_ManageZones() {
  const s32 count = interactive_table.count;
  const s32 n = std::clamp(static_cast<s32>(FrameDelta), 10, 50);
  // The table may have shrunk since the last pass, so the cursor is checked first. Slot 0 is the
  // player, tested separately below.
  if (zone_pass.cursor >= count || zone_pass.cursor < 1) zone_pass.cursor = 1;
  if (count > 1) {
    for (s32 k = 0; k < n; ++k) {
      IO_RECORD* io = ORV_INTERACTIVE_Get(zone_pass.cursor);
      // Objects with either of these presences are passed over and keep their stored zone; no
      // leave event is sent for them here.
      if (io && (io->object_flags & (IO_ITEM | IO_NPC)) && io->presence != kPresenceGone &&
          io->presence != kPresenceNone)
        TestObject(io);
      if (++zone_pass.cursor >= count) zone_pass.cursor = 1;
    }
  }
  if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) TestPlayer(self);
  zone_pass.just_loaded = false;
}

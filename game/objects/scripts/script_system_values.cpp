// The read-only system values ("^" names): the game's state as scripts see it.
//
// The character after "^" selects a group; within it the names are tried in order. A
// whole-name entry must match the name exactly, any other entry matches a name that starts
// with it (the rest is ignored, or is the argument for the names ending in "_"). A name that
// matches nothing is the whole number 0. Values of the running object give 0, 0.0 or "NONE"
// without one.
#include <cstring>

#include "app/base/config_values.h"
#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/spells/spell_table.h"
#include "app/sound/speech.h"
#include "engine/drawing/scene_objects.h"
#include "engine/background/rooms.h"
#include "game/characters/damage/damage.h"
#include "game/characters/inventory/inventory.h"
#include "game/characters/paths/paths.h"
#include "game/characters/npc/perception.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_numbers.h"
#include "platform/random/random.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

// 1e11: the distance to an object that is unknown or not in the scene.
constexpr float kFarAway = 100000000000.0f;

// Collects one value. kind tells which of text, real and whole holds it, and each setter writes
// the two together. The starting state, a whole 0, is what a name without a match gives.
struct SYSVAR_OUT {
  int kind = SYSVAR_LONG;
  char* text;
  size_t text_size;
  float real = 0;
  s32 whole = 0;
  // Writes straight into the caller's buffer, bounded by its size; a null text becomes an empty
  // one.
  void Text(const char* t) {
    kind = SYSVAR_TEXT;
    ps::CopyBounded(text, text_size, t ? t : "");
  }
  void Real(float r) {
    kind = SYSVAR_FLOAT;
    real = r;
  }
  void Whole(s32 w) {
    kind = SYSVAR_LONG;
    whole = w;
  }
  void Name(const IO_RECORD* io) {  // "PLAYER", a script name, or "NONE"
    // The pointer is checked against the table before use, because event_sender or
    // last_spawned_object may point to an object released since.
    if (!ORV_INTERACTIVE_ValidIOAddress(io)) return Text("NONE");
    char name[SCRIPT_WORD_SIZE];
    ORV_INTERACTIVE_GetDisplayName(io, name, sizeof name);
    Text(name);
  }
};

// What one entry's function gets. arg points into the upper-cased name, so object, zone, spell and
// rune names arrive in capitals; after a whole-name match it is empty.
struct SYSVAR_CALL {
  SCRIPT_RECORD* script;  // the variable script
  IO_RECORD* io;          // the running object, may be null
  const char* arg;        // what follows the matched entry
  SYSVAR_OUT* out;
};

// Answers false when the entry does not apply after all (the next ones are tried).
using SYSVAR_FN = bool (*)(const SYSVAR_CALL&);
// One name and its function. whole is true for names that take no argument and allow nothing after
// them.
struct SYSVAR_ENTRY {
  const char* name;  // with its "^"
  bool whole;        // must match the whole name
  SYSVAR_FN fn;
};

float GameTime() { return GameClock.game_time; }
s64 GameMs() {
  // A time at or below 0 counts as 0, so the divisions below work on non-negative values. The
  // fraction of a millisecond is dropped.
  const float t = GameTime();
  return t > 0.0f ? static_cast<s64>(t) : 0;
}
// Caps only the upper end; the values passed in here are never negative.
s32 Clamp32(s64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(v); }
// The value less `step` while it is above `step` (12 o'clock stays 12, 13 becomes 1).
s64 WrapAbove(s64 v, s64 step) { return v > step ? (v - 1) % step + 1 : v; }

HOLVA_VEC3 PlayerPos() { return {player.pos[0], player.pos[1], player.pos[2]}; }
// The object must not be null; the callers test the running object first.
float PlayerDistance(const IO_RECORD* io) {
  const HOLVA_VEC3 p = PlayerPos();
  return HOLVA_FastDistance(&p, &io->position);
}
// An object in an inventory counts as in the scene too, so distances to carried things can be
// measured.
bool InScene(const IO_RECORD* io) { return io->presence == IO_IN_SCENE || io->presence == IO_IN_INVENTORY; }
s16 RoomOf(IO_RECORD* io) {
  // Bit 0 of room_update asks for a new room lookup. It is done here, on demand, which is why the
  // object cannot be const.
  if (io->room_update & 1) HOLVA_UpdateObjectRoom(io);
  return io->room;
}
// An active spell of the type (a name) in use and cast by the caster index.
bool CastBy(const char* spell_name, s32 caster) {
  // A name that is no spell ends here, before a negative type could be compared with the table.
  const s32 type = ORV_SPELLS_GetType(spell_name);
  if (type < 0) return false;
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i)
    if (ORV_SPELLS_InUse(i) && active_spells[i].type == type && active_spells[i].caster == caster) return true;
  return false;
}
// n counts from 0, so the names ending in PARAM1 to PARAM3 read entries 0 to 2. The buffers are
// shared with nested runs and hold whatever the latest event put there.
const char* Param(s32 n) { return script_params[n]; }

// ---- "#", "$", "&": distances, parameters, timers ---------------------------------------
bool HashPlayerDist(const SYSVAR_CALL& c) {
  // The same distance as ^&PLAYERDIST, but rounded to a whole number.
  c.out->Whole(c.io ? SCRIPT_RoundToLong(PlayerDistance(c.io)) : 0);
  return true;
}
template <int N> bool HashParam(const SYSVAR_CALL& c) {
  c.out->Whole(SCRIPT_ParseLong(Param(N)));
  return true;
}
template <int N> bool HashTimer(const SYSVAR_CALL& c) {
  // c.script is already the script that owns the timers, so an instance script reads its class
  // script's starts. N counts from 0: ^#TIMER1 is timer_start[0].
  const u32 start = c.script ? c.script->timer_start[N] : 0;
  // A start of 0 means not started and gives 0. The difference survives a wrap of the 32-bit
  // clock: start 0xFFFFFF00 and now 0x100 give 512.
  c.out->Whole(c.io && start != 0 ? static_cast<s32>(ORV_TIME_GetUInt() - start) : 0);
  return true;
}
template <int N> bool TextParam(const SYSVAR_CALL& c) {
  c.out->Text(Param(N));
  return true;
}
bool ObjOnTop(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Text("NONE");
    return true;
  }
  char on[SCRIPT_WORD_SIZE] = "";
  HOLVA_ListObjectsOn(c.io, on, sizeof on);
  // Compares the first seven characters only, so the player is reported when it opens the list.
  // Other things on top give an empty text, while "NONE" means there is no running object.
  c.out->Text(std::strncmp(on, " PLAYER", 7) == 0 ? "PLAYER" : "");
  return true;
}
template <int N> bool RealParam(const SYSVAR_CALL& c) {
  c.out->Real(SCRIPT_ParseReal(Param(N)));
  return true;
}
bool RealPlayerDist(const SYSVAR_CALL& c) {
  c.out->Real(c.io ? PlayerDistance(c.io) : 0.0f);
  return true;
}

// ---- game time -----------------------------------------------------------------------------
template <s64 DIVISOR> bool TimeIn(const SYSVAR_CALL& c) {
  // Full units passed, fractions dropped. The ORV names run six times as fast as the GAME names,
  // with 12 hours to a day: at 1500000 ms ^ORVHOURS is 2, ^ORVMINUTES 150 and ^GAMEMINUTES 25.
  c.out->Whole(Clamp32(GameMs() / DIVISOR));
  return true;
}
bool OrvSeconds(const SYSVAR_CALL& c) {
  // Divides before multiplying, so the value moves in steps of 6: 1999 ms gives 6, where
  // ^ORVTIME_SECONDS gives 11.
  c.out->Whole(Clamp32(GameMs() / 1000 * 6));
  return true;
}
bool OrvTimeHours(const SYSVAR_CALL& c) {
  // A clock of 1 to 12, with 0 only during the first hour. 7800000 ms is hour 13 and reads 1.
  c.out->Whole(Clamp32(WrapAbove(GameMs() / 600000, 12)));
  return true;
}
bool OrvTimeMinutes(const SYSVAR_CALL& c) {
  // A full 60 stays 60 and does not become 0: 600000 ms reads 60, 610000 ms reads 1.
  c.out->Whole(Clamp32(WrapAbove(GameMs() / 10000, 60)));
  return true;
}
bool OrvTimeSeconds(const SYSVAR_CALL& c) {
  // Multiplies first, in 64 bits, so single seconds show; the wrap is the same as for the minutes.
  c.out->Whole(Clamp32(WrapAbove(GameMs() * 6 / 1000, 60)));
  return true;
}

// ---- the running object ---------------------------------------------------------------------
bool Amount(const SYSVAR_CALL& c) {
  const ITEM_DATA* item = IO_Item(c.io);
  c.out->Real(item ? static_cast<float>(item->count) : 0.0f);
  return true;
}
// Builds one letter per behavior bit that is set, in the order of the table and not of the bits:
// 0x82 gives "SR". An object without NPC data gives an empty text, no object "NONE".
bool Behavior(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Text("NONE");
    return true;
  }
  static constexpr struct {
    char letter;
    u32 bit;
  } kLetters[] = {{'L', 0x2000}, {'S', 0x80}, {'D', 0x200}, {'M', 0x400}, {'F', 0x100}, {'H', 0x1000}, {'R', 0x2},
                  {'T', 0x4},    {'E', 0x10}, {'O', 0x40},  {'I', 0x20},  {'W', 0x8},   {'U', 0x800},  {'A', 0x4000}};
  // One place more than there are letters, so the closing zero fits even with every bit set.
  char letters[sizeof kLetters / sizeof kLetters[0] + 1];
  size_t n = 0;
  if (const NPC_DATA* npc = IO_Npc(c.io))
    for (const auto& l : kLetters)
      if (static_cast<u32>(npc->behavior) & l.bit) letters[n++] = l.letter;
  letters[n] = '\0';
  c.out->Text(letters);
  return true;
}
bool DistPlayer(const SYSVAR_CALL& c) {
  c.out->Real(c.io ? PlayerDistance(c.io) : 0.0f);
  return true;
}
bool DistTo(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Real(0.0f);
    return true;
  }
  const IO_RECORD* other = SCRIPT_NamedObject(c.io, c.arg);
  HOLVA_VEC3 a, b;
  // Uses world positions, so a carried object is measured from where it is carried. An object that
  // is unknown, out of the scene or without a position is far away rather than at 0, which keeps
  // "nearer than" tests false.
  if (!other || !InScene(c.io) || !InScene(other) || !ORV_INVENTORY_GetIOWorldPosition(c.io, &a) ||
      !ORV_INVENTORY_GetIOWorldPosition(other, &b)) {
    c.out->Real(kFarAway);
    return true;
  }
  c.out->Real(HOLVA_FastDistance(&a, &b));
  return true;
}
bool Durability(const SYSVAR_CALL& c) {
  c.out->Real(c.io ? c.io->durability : 0.0f);
  return true;
}
bool Focal(const SYSVAR_CALL& c) {
  const CAMERA_DATA* camera = IO_Camera(c.io);
  // Nothing has been written yet, so an object without a camera ends as the whole number 0, not as
  // 0.0.
  if (!camera) return false;  // on to ^FIGHTING, which "FOCAL" does not match
  c.out->Real(camera->cam.transform.focal);
  return true;
}
bool Fighting(const SYSVAR_CALL& c) {
  // About the player, whatever object runs the script.
  c.out->Whole(ORV_PLAYER_IsInFightAnim() ? 1 : 0);
  return true;
}
bool Gore(const SYSVAR_CALL& c) {
  c.out->Whole(g_gore);
  return true;
}
bool InZone(const SYSVAR_CALL& c) {
  const PATH_ZONE* zone = ORV_PATHS_FindByName(c.arg);
  // An unknown zone or a missing running object gives 0, the same as standing outside.
  c.out->Whole(c.io && zone && ORV_PATHS_IsPointInZone(zone, c.io->position.x, c.io->position.y, c.io->position.z) ? 1 : 0);
  return true;
}
bool InInitPos(const SYSVAR_CALL& c) {
  HOLVA_VEC3 p;
  // Exact comparison without tolerance: the smallest move away from the initial position gives 0.
  // p is read only after the lookup has filled it.
  const bool same = c.io && ORV_INVENTORY_GetIOWorldPosition(c.io, &p) && p.x == c.io->initial_position.x &&
                    p.y == c.io->initial_position.y && p.z == c.io->initial_position.z;
  c.out->Whole(same ? 1 : 0);
  return true;
}
bool InPlayerInventory(const SYSVAR_CALL& c) {
  c.out->Whole(IO_Item(c.io) && ORV_INVENTORY_IsInPlayerBags(c.io) ? 1 : 0);
  return true;
}
// The field is a template argument, so each name in the tables gets its own plain function and
// needs no code of its own. Objects without NPC data give 0.0.
template <float NPC_DATA::*FIELD> bool NpcReal(const SYSVAR_CALL& c) {
  const NPC_DATA* npc = IO_Npc(c.io);
  c.out->Real(npc ? npc->*FIELD : 0.0f);
  return true;
}
template <float NPC_DATA::*FIELD> bool NpcWhole(const SYSVAR_CALL& c) {
  const NPC_DATA* npc = IO_Npc(c.io);
  // Drops the fraction, unlike ^#PLAYERDIST, which rounds.
  c.out->Whole(npc ? SCRIPT_TruncateToLong(npc->*FIELD) : 0);
  return true;
}
template <s8 NPC_DATA::*FIELD> bool NpcResist(const SYSVAR_CALL& c) {
  const NPC_DATA* npc = IO_Npc(c.io);
  c.out->Whole(npc ? npc->*FIELD : 0);
  return true;
}
bool LastSpawned(const SYSVAR_CALL& c) {
  c.out->Name(last_spawned_object);
  return true;
}
bool Me(const SYSVAR_CALL& c) {
  c.out->Name(c.io);
  return true;
}
bool MySpell(const SYSVAR_CALL& c) {
  const s32 index = ORV_INTERACTIVE_GetIndex(c.io);
  // A spell's caster is an index into the object table, so the running object is first turned into
  // its index; a negative one matches no spell.
  c.out->Whole(index >= 0 && CastBy(c.arg, index) ? 1 : 0);
  return true;
}
bool MaxDurability(const SYSVAR_CALL& c) {
  c.out->Real(c.io ? c.io->full_durability : 0.0f);
  return true;
}
bool NpcInSight(const SYSVAR_CALL& c) {
  IO_RECORD* seen = c.io ? ORV_NPC_GetNearestNPCInSight(c.io) : nullptr;
  c.out->Name(seen);
  return true;
}
bool Price(const SYSVAR_CALL& c) {
  const ITEM_DATA* item = IO_Item(c.io);
  c.out->Real(item ? static_cast<float>(item->price) : 0.0f);
  return true;
}
bool Poisonous(const SYSVAR_CALL& c) {
  // The poison the object itself carries, for any kind of object; ^POISONED reads the poison in an
  // NPC.
  c.out->Real(c.io ? static_cast<float>(c.io->poison_amount) : 0.0f);
  return true;
}
// Gives 1 for an item in the player's bags, 2 for one that is equipped and 0 otherwise, so a
// script can test for either or tell them apart.
bool Possess(const SYSVAR_CALL& c) {
  const IO_RECORD* item = SCRIPT_NamedObject(c.io, c.arg);
  s32 v = 0;
  if (item && ORV_INVENTORY_IsInPlayerBags(item)) {
    v = 1;
  } else if (item) {
    const s32 index = ORV_INTERACTIVE_GetIndex(item);
    for (s16 slot : player.equipment)
      if (index > 0 && slot == index) v = 2;
  }
  c.out->Whole(v);
  return true;
}
bool RealDistPlayer(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Real(0.0f);
    return true;
  }
  const HOLVA_VEC3 p = PlayerPos();
  IO_RECORD* body = ORV_INTERACTIVE_Get(0);
  // Passes both rooms along with the positions, each brought up to date by RoomOf first; -1 stands
  // for the player's room when object 0 is missing.
  c.out->Real(HOLVA_TravelDistance(&c.io->position, &p, RoomOf(c.io), body ? RoomOf(body) : -1));
  return true;
}
bool RealDistTo(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Real(0.0f);
    return true;
  }
  IO_RECORD* other = SCRIPT_NamedObject(c.io, c.arg);
  // The same far-away rule as ^DIST_, but the positions are taken directly from the two records.
  if (!other || !InScene(c.io) || !InScene(other)) {
    c.out->Real(kFarAway);
    return true;
  }
  c.out->Real(HOLVA_TravelDistance(&c.io->position, &other->position, RoomOf(c.io), RoomOf(other)));
  return true;
}
bool RepairPrice(const SYSVAR_CALL& c) {
  const IO_RECORD* item = SCRIPT_NamedObject(c.io, c.arg);
  // The argument names the item; the running object is passed as the other party to the repair, so
  // both must exist.
  c.out->Real(item && c.io ? ORV_DAMAGE_GetRepairPrice(item, c.io) : 0.0f);
  return true;
}
bool Random(const SYSVAR_CALL& c) {
  const float range = c.arg[0] ? SCRIPT_ParseReal(c.arg) : 0.0f;
  // Scales a draw to the number after the "_": with ^RND_10 a draw of 0 gives 0 and one of 32767
  // gives 10. A missing or zero range gives 0.0 without using up a draw.
  c.out->Real(range == 0.0f ? 0.0f : static_cast<float>(platform::random::Rand()) / 32767.0f * range);
  return true;
}
bool Rune(const SYSVAR_CALL& c) {
  s32 v = 0;
  for (s32 i = 0; i < RUNE_COUNT; ++i)
    if (std::strcmp(c.arg, RUNE_NAMES[i]) == 0) v = player.runes & (1 << i);
  c.out->Whole(v);
  return true;
}
bool Sender(const SYSVAR_CALL& c) {
  c.out->Name(event_sender);
  return true;
}
bool Scale(const SYSVAR_CALL& c) {
  // As a percentage: a scale of 0.5 reads 50.
  c.out->Real(c.io ? c.io->scale * 100.0f : 0.0f);
  return true;
}
bool Speaking(const SYSVAR_CALL& c) {
  c.out->Whole(c.io && ORV_SPEECH_FindSlotOfObject(c.io) >= 0 ? 1 : 0);
  return true;
}
bool Target(const SYSVAR_CALL& c) {
  if (!c.io) {
    c.out->Text("NONE");
    return true;
  }
  // target is an index into the object table, turned into the object before its name is taken.
  c.out->Name(ORV_INTERACTIVE_Get(c.io->target));
  return true;
}
bool Poisoned(const SYSVAR_CALL& c) {
  const NPC_DATA* npc = IO_Npc(c.io);
  c.out->Real(npc ? npc->poison : 0.0f);
  return true;
}

// ---- the player -----------------------------------------------------------------------------
bool PlayerZone(const SYSVAR_CALL& c) {
  c.out->Text(player.current_zone ? player.current_zone->name : "NONE");
  return true;
}
template <float PLAYER_STATE::*FIELD> bool PlayerReal(const SYSVAR_CALL& c) {
  c.out->Real(player.*FIELD);
  return true;
}
// Reads from player.full, whereas PlayerReal above reads the fields of the player record itself.
template <float PLAYER_FULL_VALUES::*FIELD> bool PlayerFull(const SYSVAR_CALL& c) {
  c.out->Real(player.full.*FIELD);
  return true;
}
template <int SKILL> bool PlayerSkill(const SYSVAR_CALL& c) {
  c.out->Real(player.full.skills[SKILL]);
  return true;
}
bool PlayerGold(const SYSVAR_CALL& c) {
  c.out->Real(static_cast<float>(player.gold));
  return true;
}
bool PlayerCasting(const SYSVAR_CALL& c) {
  s32 v = 0;
  for (s32 i = 0; i < ACTIVE_SPELL_COUNT; ++i) {
    // Caster 0 is the player. Only the six types below make the answer 1; other spells the player
    // keeps up do not count.
    if (!ORV_SPELLS_InUse(i) || active_spells[i].caster != 0) continue;
    switch (active_spells[i].type) {
      case SPELL_HARM: case SPELL_FIRE_FIELD: case SPELL_ICE_FIELD: case SPELL_LIGHTNING_STRIKE:
      case SPELL_LIFE_DRAIN: case SPELL_MASS_LIGHTNING_STRIKE: v = 1; break;
      default: break;
    }
  }
  c.out->Whole(v);
  return true;
}
bool PlayerSpell(const SYSVAR_CALL& c) {
  bool on = CastBy(c.arg, 0);
  // Invisibility also counts without a spell cast by the player, once the body's invisibility is
  // above 0.3.
  if (!on && std::strcmp(c.arg, "INVISIBILITY") == 0) {
    const IO_RECORD* body = ORV_INTERACTIVE_Get(0);
    on = body && body->invisibility > 0.3f;
  }
  c.out->Whole(on ? 1 : 0);
  return true;
}
bool PlayerCritDefault(const SYSVAR_CALL& c) {
  // Worked out from the full values, while ^PLAYER_CRITICAL reads the stored one. Dexterity 12 and
  // close combat 20 give 3 * 2 + 4 = 10; a dexterity below 9 lowers the result.
  c.out->Real((player.full.dexterity - 9.0f) * 2.0f + player.full.skills[PLAYER_SKILL_CLOSE_COMBAT] * 0.2f);
  return true;
}

// ---- the groups, by the character after "^" -------------------------------------------------
constexpr SYSVAR_ENTRY kHash[] = {
    {"^#PLAYERDIST", true, HashPlayerDist}, {"^#PARAM1", true, HashParam<0>}, {"^#PARAM2", true, HashParam<1>},
    {"^#PARAM3", true, HashParam<2>},       {"^#TIMER1", true, HashTimer<0>}, {"^#TIMER2", true, HashTimer<1>},
    {"^#TIMER3", true, HashTimer<2>},       {"^#TIMER4", true, HashTimer<3>},
};
constexpr SYSVAR_ENTRY kDollar[] = {
    {"^$PARAM1", true, TextParam<0>}, {"^$PARAM2", true, TextParam<1>}, {"^$PARAM3", true, TextParam<2>},
    {"^$OBJONTOP", true, ObjOnTop},
};
constexpr SYSVAR_ENTRY kAmpersand[] = {
    {"^&PARAM1", true, RealParam<0>}, {"^&PARAM2", true, RealParam<1>}, {"^&PARAM3", true, RealParam<2>},
    {"^&PLAYERDIST", true, RealPlayerDist},
};
constexpr SYSVAR_ENTRY kA[] = {{"^AMOUNT", false, Amount}};
constexpr SYSVAR_ENTRY kO[] = {
    {"^ORVDAYS", true, TimeIn<7200000>},       {"^ORVHOURS", true, TimeIn<600000>},
    {"^ORVMINUTES", true, TimeIn<10000>},      {"^ORVSECONDS", true, OrvSeconds},
    {"^ORVTIME_HOURS", true, OrvTimeHours},    {"^ORVTIME_MINUTES", true, OrvTimeMinutes},
    {"^ORVTIME_SECONDS", true, OrvTimeSeconds},
};
constexpr SYSVAR_ENTRY kB[] = {{"^BEHAVIOR", false, Behavior}};
// ^DIST_PLAYER must stand before ^DIST_, which matches it as well and would look for an object
// named PLAYER.
constexpr SYSVAR_ENTRY kD[] = {
    {"^DIST_PLAYER", false, DistPlayer}, {"^DIST_", false, DistTo}, {"^DURABILITY", false, Durability}};
constexpr SYSVAR_ENTRY kF[] = {{"^FOCAL", false, Focal}, {"^FIGHTING", false, Fighting}};
constexpr SYSVAR_ENTRY kG[] = {
    {"^GORE", true, Gore},
    {"^GAMEDAYS", true, TimeIn<86400000>},
    {"^GAMEHOURS", true, TimeIn<3600000>},
    {"^GAMEMINUTES", true, TimeIn<60000>},
    {"^GAMESECONDS", true, TimeIn<1000>},
};
constexpr SYSVAR_ENTRY kI[] = {
    {"^INZONE_", false, InZone}, {"^ININITPOS", false, InInitPos}, {"^INPLAYERINVENTORY", false, InPlayerInventory}};
constexpr SYSVAR_ENTRY kL[] = {{"^LIFE", false, NpcReal<&NPC_DATA::life>}, {"^LAST_SPAWNED", false, LastSpawned}};
// ^ME matches any name that begins so; a longer name starting with ^ME would have to go before it.
constexpr SYSVAR_ENTRY kM[] = {
    {"^ME", false, Me},
    {"^MAXLIFE", false, NpcReal<&NPC_DATA::full_life>},
    {"^MANA", false, NpcReal<&NPC_DATA::mana>},
    {"^MAXMANA", false, NpcReal<&NPC_DATA::full_mana>},
    {"^MYSPELL_", false, MySpell},
    {"^MAXDURABILITY", false, MaxDurability},
};
constexpr SYSVAR_ENTRY kN[] = {
    {"^NPCINSIGHT", false, NpcInSight},
    {"^NPC_ARMOR_CLASS", false, NpcWhole<&NPC_DATA::armor_class>},
    {"^NPC_ABSORB", false, NpcWhole<&NPC_DATA::absorb>},
    {"^NPC_DAMAGES", false, NpcWhole<&NPC_DATA::damages>},
    {"^NPC_TOHIT", false, NpcWhole<&NPC_DATA::to_hit>},
    {"^NPC_AIMTIME", false, NpcWhole<&NPC_DATA::aim_time>},
    {"^NPC_CRITICAL", false, NpcWhole<&NPC_DATA::critical>},
    {"^NPC_REACH", false, NpcWhole<&NPC_DATA::reach>},
    {"^NPC_BACKSTAB_SKILL", false, NpcWhole<&NPC_DATA::backstab_skill>},
    {"^NPC_RESIST_POISON", false, NpcResist<&NPC_DATA::resist_poison>},
    {"^NPC_RESIST_MAGIC", false, NpcResist<&NPC_DATA::resist_magic>},
    {"^NPC_RESIST_FIRE", false, NpcResist<&NPC_DATA::resist_fire>},
};
// No name here is the beginning of another, so their order does not matter. A new name that
// extends one of these must stand before it: ^PLAYER_LIFE would answer for ^PLAYER_LIFETIME.
constexpr SYSVAR_ENTRY kP[] = {
    {"^PRICE", false, Price},
    {"^PLAYER_ZONE", false, PlayerZone},
    {"^PLAYER_LIFE", false, PlayerReal<&PLAYER_STATE::life>},
    {"^POISONED", false, Poisoned},
    {"^POISONOUS", false, Poisonous},
    {"^POSSESS_", false, Possess},
    {"^PLAYER_GOLD", false, PlayerGold},
    {"^PLAYER_MAXLIFE", false, PlayerFull<&PLAYER_FULL_VALUES::max_life>},
    {"^PLAYER_ATTRIBUTE_STRENGTH", false, PlayerFull<&PLAYER_FULL_VALUES::strength>},
    {"^PLAYER_ATTRIBUTE_DEXTERITY", false, PlayerFull<&PLAYER_FULL_VALUES::dexterity>},
    {"^PLAYER_ATTRIBUTE_CONSTITUTION", false, PlayerFull<&PLAYER_FULL_VALUES::constitution>},
    {"^PLAYER_ATTRIBUTE_MIND", false, PlayerFull<&PLAYER_FULL_VALUES::mind>},
    {"^PLAYER_SKILL_STEALTH", false, PlayerSkill<PLAYER_SKILL_STEALTH>},
    {"^PLAYER_SKILL_MECANISM", false, PlayerSkill<PLAYER_SKILL_MECANISM>},
    {"^PLAYER_SKILL_INTUITION", false, PlayerSkill<PLAYER_SKILL_INTUITION>},
    {"^PLAYER_SKILL_ETHERAL_LINK", false, PlayerSkill<PLAYER_SKILL_ETHERAL_LINK>},
    {"^PLAYER_SKILL_OBJECT_KNOWLEDGE", false, PlayerSkill<PLAYER_SKILL_OBJECT_KNOWLEDGE>},
    {"^PLAYER_SKILL_CASTING", false, PlayerSkill<PLAYER_SKILL_CASTING>},
    {"^PLAYER_SKILL_PROJECTILE", false, PlayerSkill<PLAYER_SKILL_PROJECTILE>},
    {"^PLAYER_SKILL_CLOSE_COMBAT", false, PlayerSkill<PLAYER_SKILL_CLOSE_COMBAT>},
    {"^PLAYER_SKILL_DEFENSE", false, PlayerSkill<PLAYER_SKILL_DEFENSE>},
    {"^PLAYER_HUNGER", false, PlayerReal<&PLAYER_STATE::hunger>},
    {"^PLAYER_POISON", false, PlayerReal<&PLAYER_STATE::poison>},
    {"^PLAYERCASTING", false, PlayerCasting},
    {"^PLAYERSPELL_", false, PlayerSpell},
    {"^PLAYER_CRITICAL", false, PlayerFull<&PLAYER_FULL_VALUES::critical_hit>},
    {"^PLAYER_CRIT_DEFAULT", false, PlayerCritDefault},
};
// As with the plain distances, the PLAYER entry has to come before ^REALDIST_.
constexpr SYSVAR_ENTRY kR[] = {
    {"^REALDIST_PLAYER", false, RealDistPlayer}, {"^REALDIST_", false, RealDistTo},
    {"^REPAIRPRICE_", false, RepairPrice},       {"^RND_", false, Random},
    {"^RUNE_", false, Rune},
};
constexpr SYSVAR_ENTRY kS[] = {{"^SENDER", false, Sender}, {"^SCALE", false, Scale}, {"^SPEAKING", false, Speaking}};
constexpr SYSVAR_ENTRY kT[] = {{"^TARGET", false, Target}};

struct GROUP {
  const SYSVAR_ENTRY* entries = nullptr;
  size_t count = 0;
};
// Takes the length from the array type, so an entry added to a table needs no count changed.
template <size_t N> constexpr GROUP G(const SYSVAR_ENTRY (&e)[N]) { return {e, N}; }

// c is the upper-cased character after "^". A lone "^" passes the closing zero and gets the empty
// group. A new first letter needs both a table and a case here.
GROUP GroupOf(char c) {
  switch (c) {
    case '#': return G(kHash);
    case '$': return G(kDollar);
    case '&': return G(kAmpersand);
    case 'A': return G(kA);
    case 'B': return G(kB);
    case 'D': return G(kD);
    case 'F': return G(kF);
    case 'G': return G(kG);
    case 'I': return G(kI);
    case 'L': return G(kL);
    case 'M': return G(kM);
    case 'N': return G(kN);
    case 'O': return G(kO);
    case 'P': return G(kP);
    case 'R': return G(kR);
    case 'S': return G(kS);
    case 'T': return G(kT);
    default: return {};
  }
}

}  // namespace

int ORV_SCRIPT_GetSystemVar(SCRIPT_RECORD* script, IO_RECORD* io, char* name, char* text, size_t text_size,
                            float* real, s32* whole) {
  // Cleared first, so the text is empty when the value turns out to be a number.
  if (text && text_size) text[0] = '\0';
  char none[1];
  SYSVAR_OUT out{SYSVAR_LONG, text ? text : none, text ? text_size : sizeof none};
  if (name) {
    // Changes the caller's buffer, which must be writable. The table names are in capitals and the
    // comparisons below are exact.
    ps::UpperAsciiInPlace(name);
    const GROUP group = name[0] == SVAR_PREFIX_SYSTEM ? GroupOf(name[1]) : GROUP{};
    // Resolves an instance script to the script whose timers it uses, before the entries see it.
    SCRIPT_RECORD* vars = ORV_SCRIPT_VariableScript(script);
    for (size_t i = 0; i < group.count; ++i) {
      const SYSVAR_ENTRY& e = group.entries[i];
      const size_t length = std::strlen(e.name);
      const bool match = e.whole ? std::strcmp(name, e.name) == 0 : std::strncmp(name, e.name, length) == 0;
      // The argument starts after the matched part: for ^RND_50 the entry is five characters long
      // and arg is "50". A function that answers false lets the search go on.
      if (match && e.fn(SYSVAR_CALL{vars, io, name + length, &out})) break;
    }
  }
  // Both numbers are written whatever the kind; the returned kind tells the caller which value to
  // use.
  if (real) *real = out.real;
  if (whole) *whole = out.whole;
  return out.kind;
}

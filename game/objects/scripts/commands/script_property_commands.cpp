// The S commands that set one property of the running object: switches of its flag words,
// difficulty values, numbers, colours, texts, its item type and its groups. A command that
// needs a kind reads its arguments and does nothing on other objects.
#include <cstdlib>
#include <cstring>

#include "app/base/error_boxes.h"
#include "app/sound/sound_tables.h"
#include "game/characters/inventory/equipment.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// ---- switches ---------------------------------------------------------------------------
enum FLAG_WORD { OBJECT_FLAGS, STATE_FLAGS, COLLISION_FLAGS };
// How a Switch command turns its word into an action. The rule is fixed in each row of kCommands,
// so two commands can treat the same unknown word differently: XYZ clears the bit under the first
// two rules and changes nothing under ON_OR_OFF.
enum SWITCH_RULE {
  ON_OR_ANY,      // ON acts, any other word does the opposite
  ON_YES_OR_ANY,  // ON or YES acts (SETSHOP)
  ON_OR_OFF,      // ON and OFF act, other words change nothing
};

// The other bits of the word stay as they were: collision_flags 0x3 with bit 0x2 and set false
// becomes 0x1. The state and collision words are 16 bits wide, so the int result of the bit
// operation is cast back before it is stored.
void SetBit(IO_RECORD* io, FLAG_WORD word, u32 bit, bool set) {
  switch (word) {
    case OBJECT_FLAGS: io->object_flags = set ? io->object_flags | bit : io->object_flags & ~bit; break;
    case STATE_FLAGS: io->state_flags = static_cast<u16>(set ? io->state_flags | bit : io->state_flags & ~bit); break;
    case COLLISION_FLAGS:
      io->collision_flags = static_cast<s16>(set ? io->collision_flags | static_cast<s16>(bit)
                                                 : io->collision_flags & ~static_cast<s16>(bit));
      break;
  }
}

// Each flag row of kCommands is one instance of this template. OnSets false serves flags that mean
// the opposite of their command: SETGORE ON clears IO_STATE_NO_GORE and SETGORE OFF sets it.
template <FLAG_WORD Word, u32 Bit, bool OnSets, SWITCH_RULE Rule = ON_OR_ANY> s32 Switch(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  // The word is read before the object is tested, so the script moves past the argument even when
  // there is no object. Otherwise the argument would be left to be read as the next command. The
  // other handlers here keep the same order.
  run.Next(w);
  if (!run.io) return SCRIPT_GO_ON;
  const bool on = Rule == ON_YES_OR_ANY ? SCRIPT_IsOnOrYes(w) : SCRIPT_IsOn(w);
  if (Rule == ON_OR_OFF && !on && !SCRIPT_IsOff(w)) return SCRIPT_GO_ON;
  // Equality covers both directions: ON with OnSets false gives false and clears the bit, OFF with
  // OnSets false gives true and sets it.
  SetBit(run.io, Word, Bit, on == OnSets);
  return SCRIPT_GO_ON;
}

s32 SetInteractivity(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (!run.io) return SCRIPT_GO_ON;
  // One word decides two bits. NONE clears both, HIDE leaves only the hide bit set, and any other
  // word sets the interactive bit and clears the hide bit, so the two are never set together by
  // this command.
  const bool none = ps::EqualsNoCase(w, "NONE"), hide = ps::EqualsNoCase(w, "HIDE");
  SetBit(run.io, STATE_FLAGS, IO_STATE_INTERACTIVE, !none && !hide);
  SetBit(run.io, STATE_FLAGS, IO_STATE_HIDE_INTERACTIVITY, hide);
  return SCRIPT_GO_ON;
}

// ---- difficulty values ------------------------------------------------------------------
// OFF is -1; a number is truncated, taken as a signed 8-bit value, then held to the limits.
s32 Difficulty(SCRIPT_RUN& run, s32 high) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // OFF is tested on the raw word, before the word is evaluated as a number.
  if (SCRIPT_IsOff(w)) return -1;
  // The narrowing to 8 bits comes before the limits, and the order shows in the result: with a
  // high limit of 100, 120 gives 100, but 200 becomes -56 and gives -1, and 300 becomes 44 and
  // stays 44.
  const s32 v = static_cast<s8>(static_cast<u8>(SCRIPT_Whole(ORV_SCRIPT_ValueAsNumber(w, run.script, run.io)) & 0xFF));
  return v < -1 ? -1 : v > high ? high : v;
}

s32 SetTrap(SCRIPT_RUN& run) {
  const s32 v = Difficulty(run, 100);
  if (FIX_DATA* fix = SCRIPT_Fix(run)) fix->trap_value = static_cast<s8>(v);
  return SCRIPT_GO_ON;
}
s32 SetSecret(SCRIPT_RUN& run) {
  const s32 v = Difficulty(run, 100);
  // The value lives in the object record itself, so SCRIPT_Fix serves here only as the test of the
  // object's kind.
  if (SCRIPT_Fix(run)) run.io->secret_value = static_cast<s8>(v);
  return SCRIPT_GO_ON;
}
s32 SetDetect(SCRIPT_RUN& run) {
  const s32 v = Difficulty(run, 100);
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->detect_value = static_cast<float>(v);
  return SCRIPT_GO_ON;
}
s32 SetSteal(SCRIPT_RUN& run) {
  const s32 v = Difficulty(run, 100);
  // 100 is stored as -1, the same value as OFF, while 99 stays 99. An argument of 120 is first
  // held to 100 and so ends as -1 too.
  if (ITEM_DATA* item = SCRIPT_Item(run)) item->steal_value = static_cast<s8>(v == 100 ? -1 : v);
  return SCRIPT_GO_ON;
}
s32 SetLight(SCRIPT_RUN& run) {
  // With a high limit of 1 the result can only be -1, 0 or 1.
  const s32 v = Difficulty(run, 1);
  if (ITEM_DATA* item = SCRIPT_Item(run)) item->light_value = static_cast<s16>(v);
  return SCRIPT_GO_ON;
}

// ---- numbers ----------------------------------------------------------------------------
float AtLeast(float v, float low) { return v < low ? low : v; }

s32 ShopMultiply(SCRIPT_RUN& run) {
  const float f = run.NextNumber();
  if (run.io) run.io->shop_multiplier = f;
  return SCRIPT_GO_ON;
}
s32 SetPoisonous(SCRIPT_RUN& run) {
  const float amount = run.NextNumber();
  const s32 count = SCRIPT_Whole(run.NextNumber());
  if (!run.io) return SCRIPT_GO_ON;
  // A count of zero ends the poison but leaves poison_amount as it was. The count is already
  // truncated here, so 0.5 also counts as zero.
  if (count == 0) {
    run.io->poison_count = 0;
  } else {
    run.io->poison_amount = static_cast<s16>(SCRIPT_Whole(amount));
    run.io->poison_count = static_cast<s16>(count);
  }
  return SCRIPT_GO_ON;
}
s32 SetSpeakPitch(SCRIPT_RUN& run) {
  const float p = run.NextNumber();
  // Only the lower end is held: 0.3 becomes 0.6 and 2.0 stays 2.0.
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->speak_pitch = AtLeast(p, 0.6f);
  return SCRIPT_GO_ON;
}
s32 SetFood(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  // Keeps the low eight bits read as a signed value: 5 stays 5, -1 stays -1 and 200 becomes -56.
  if (ITEM_DATA* item = SCRIPT_Item(run)) item->food_value = static_cast<s8>(static_cast<u8>(v & 0xFF));
  return SCRIPT_GO_ON;
}
s32 SetSpeed(SCRIPT_RUN& run) {
  const float f = run.NextNumber();
  if (run.io) run.io->speed_factor = f < 0.0f ? 0.0f : f > 10.0f ? 10.0f : f;
  return SCRIPT_GO_ON;
}
s32 SetStareFactor(SCRIPT_RUN& run) {
  const float f = run.NextNumber();
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->stare_factor = f;
  return SCRIPT_GO_ON;
}
s32 SetXpValue(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->xp_value = v < 0 ? 0 : v;
  return SCRIPT_GO_ON;
}
s32 SetLife(SCRIPT_RUN& run) {
  const float v = run.NextNumber();
  // Current and full life take the same value, so a wounded character comes out of this command at
  // its new maximum.
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->full_life = npc->life = v;
  return SCRIPT_GO_ON;
}
s32 SetDurability(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  bool current_only = false;
  // A leading minus marks an option word, and the value is then the word after it. With C, only
  // the current durability changes.
  if (w[0] == '-') {
    current_only = ORV_SCRIPT_HasOption(w, 'C');
    run.Next(w);
  }
  const float v = ORV_SCRIPT_ValueAsNumber(w, run.script, run.io);
  // Characters are left out by their flag; every other kind of object has its durability set.
  if (!run.io || (run.io->object_flags & IO_NPC)) return SCRIPT_GO_ON;
  run.io->durability = v;
  if (!current_only) run.io->full_durability = v;
  return SCRIPT_GO_ON;
}
// The stack sizes are 16-bit fields: values are held to them before they are stored.
constexpr s32 kCountMax = INT16_MAX;
s32 SetMaxCount(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  // The limit never falls below 1: 0 gives 1, and 40000 gives 32767. The current count isn't held
  // to the new limit here, only by a later SETCOUNT.
  if (ITEM_DATA* item = SCRIPT_Item(run)) item->count_limit = static_cast<s16>(v < 1 ? 1 : v > kCountMax ? kCountMax : v);
  return SCRIPT_GO_ON;
}
s32 SetCount(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  ITEM_DATA* item = SCRIPT_Item(run);
  if (!item) return SCRIPT_GO_ON;
  // A limit below 1 is read as 1, so the range for the count is never empty. The count depends on
  // the limit in force now, so a script that sets both must run SETMAXCOUNT first: with a limit of
  // 1, SETCOUNT 20 stores 1.
  const s32 limit = item->count_limit < 1 ? 1 : item->count_limit;
  item->count = static_cast<s16>(v < 1 ? 1 : v > limit ? limit : v);
  return SCRIPT_GO_ON;
}
s32 SetWeight(SCRIPT_RUN& run) {
  const float v = run.NextNumber();
  if (run.io) run.io->weight = AtLeast(v, 0.0f);
  return SCRIPT_GO_ON;
}
s32 SetTransparency(SCRIPT_RUN& run) {
  // The argument is a percentage around zero: -50 gives 0.5 and 50 gives 1.5. Zero gives exactly
  // 1.0, which is stored as 0.0, so SETTRANSPARENCY 0 resets the field.
  const float v = 1.0f + run.NextNumber() * 0.01f;
  if (run.io) run.io->invisibility = v == 1.0f ? 0.0f : v;
  return SCRIPT_GO_ON;
}
s32 SetPrice(SCRIPT_RUN& run) {
  const s32 v = SCRIPT_Whole(run.NextNumber());
  if (ITEM_DATA* item = SCRIPT_Item(run)) item->price = v < 0 ? 0 : v;
  return SCRIPT_GO_ON;
}
s32 SetScale(SCRIPT_RUN& run) {
  // The argument is a percentage: 150 gives a scale of 1.5.
  const float v = run.NextNumber() * 0.01f;
  if (run.io) run.io->scale = v;
  return SCRIPT_GO_ON;
}
s32 SetIrColor(SCRIPT_RUN& run) {
  float rgb[3];
  // All three numbers are read into a local array first, so they are consumed without an object as
  // well, and the record then takes them in one copy.
  for (float& c : rgb) c = run.NextNumber();
  if (run.io) std::memcpy(run.io->ir_color, rgb, sizeof rgb);
  return SCRIPT_GO_ON;
}
s32 SetBlood(SCRIPT_RUN& run) {
  u32 color = 0xFF000000u;
  // The first number fills bits 16 to 23, the second bits 8 to 15, the third bits 0 to 7, under a
  // top byte of 0xFF. The numbers 1, 0.5 and 0 give 255, 127 and 0, so 0xFFFF7F00. The mask keeps
  // a number above 1 from spilling into its neighbour.
  for (u32 shift : {16u, 8u, 0u}) color |= (static_cast<u32>(SCRIPT_Whole(run.NextNumber() * 255.0f)) & 0xFFu) << shift;
  if (NPC_DATA* npc = SCRIPT_Npc(run)) npc->blood_color = color;
  return SCRIPT_GO_ON;
}

// ---- texts ------------------------------------------------------------------------------
template <char* IO_RECORD::*Field> s32 SetText(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (!run.io) return SCRIPT_GO_ON;
  const size_t n = std::strlen(w);
  // The field owns a heap block that is released with free, so other code that fills it must
  // allocate to match. The extra byte holds the terminator; an empty word is stored as an empty
  // string, not as null.
  char* copy = static_cast<char*>(ReallocOrFatal(nullptr, n + 1, "Script_Property_Text"));
  std::memcpy(copy, w, n + 1);
  // The old text is freed only once the new copy is complete. Freeing a null field does nothing,
  // so the first call needs no special case.
  std::free(run.io->*Field);
  run.io->*Field = copy;
  return SCRIPT_GO_ON;
}
s32 SetName(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // The name is an array inside the record, so it is copied within its size and nothing is
  // allocated or freed.
  if (run.io) ps::CopyBounded(run.io->name_key, sizeof run.io->name_key, w);
  return SCRIPT_GO_ON;
}
s32 SetMaterial(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  if (run.io) run.io->material = static_cast<u32>(ORV_SOUND_MaterialFromName(w));
  return SCRIPT_GO_ON;
}

// ---- type and groups --------------------------------------------------------------------
// An option word first (containing R: remove), then the argument.
bool RemoveOption(SCRIPT_RUN& run, char* w) {
  // The buffer is used for both words, so it needs SCRIPT_WORD_SIZE characters. On return it holds
  // the argument: "-r DOOR" returns true and "DOOR" returns false, both with DOOR in w.
  run.Next(w);
  if (w[0] != '-') return false;
  const bool remove = ORV_SCRIPT_HasOption(w, 'R');
  run.Next(w);
  return remove;
}
s32 SetObjectType(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  const bool remove = RemoveOption(run, w);
  // The type name is passed on as written, while SetGroup evaluates its argument first.
  ORV_EQUIPMENT_SetTypeFlag(run.io, w, !remove);
  return SCRIPT_GO_ON;
}
s32 SetGroup(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  const bool remove = RemoveOption(run, w);
  char group[SCRIPT_WORD_SIZE];
  ps::CopyBounded(group, sizeof group, ORV_SCRIPT_ValueAsText(w, run.script, run.io));
  if (!run.io) return SCRIPT_GO_ON;
  // Membership of the DOOR group is mirrored in a state bit, so both must change together. The
  // test is on the evaluated text, so a variable that holds DOOR counts as well.
  if (ps::EqualsNoCase(group, "DOOR")) SetBit(run.io, STATE_FLAGS, IO_STATE_DOOR, !remove);
  if (remove) ORV_INTERACTIVE_RemoveGroup(run.io, group);
  else ORV_INTERACTIVE_AddGroup(run.io, group);
  return SCRIPT_GO_ON;
}

// The registry keeps pointers into this table, so it must live as long as the program. Names are
// matched there by exact case.
const SCRIPT_COMMAND kCommands[] = {
    {"SHOPCATEGORY", SetText<&IO_RECORD::shop_category>},
    {"SHOPMULTIPLY", ShopMultiply},
    {"SETPOISONOUS", SetPoisonous},
    {"SETPLATFORM", Switch<STATE_FLAGS, IO_STATE_PLATFORM, true>},
    {"SETGORE", Switch<STATE_FLAGS, IO_STATE_NO_GORE, false>},
    {"SETUNIQUE", Switch<OBJECT_FLAGS, IO_UNIQUE, true>},
    {"SETBLACKSMITH", Switch<OBJECT_FLAGS, IO_BLACKSMITH, true>},
    {"SETELEVATOR", Switch<STATE_FLAGS, IO_STATE_ELEVATOR, true>},
    {"SETTRAP", SetTrap},
    {"SETSECRET", SetSecret},
    {"SETDETECT", SetDetect},
    {"SETSTEAL", SetSteal},
    {"SETLIGHT", SetLight},
    {"SETBLOOD", SetBlood},
    {"SETMATERIAL", SetMaterial},
    {"SETSPEAKPITCH", SetSpeakPitch},
    {"SETFOOD", SetFood},
    {"SETSPEED", SetSpeed},
    {"SETSTAREFACTOR", SetStareFactor},
    {"SETGROUP", SetGroup},
    {"SETXPVALUE", SetXpValue},
    {"SETNAME", SetName},
    {"SETOBJECTTYPE", SetObjectType},
    {"SETINTERACTIVITY", SetInteractivity},
    {"SETLIFE", SetLife},
    {"SETDURABILITY", SetDurability},
    {"SETANGULAR", Switch<OBJECT_FLAGS, IO_ANGULAR, true>},
    {"SETPLAYERCOLLISION", Switch<COLLISION_FLAGS, 0x1, true>},
    {"SETSTEPMATERIAL", SetText<&IO_RECORD::step_material>},
    {"SETARMORMATERIAL", SetText<&IO_RECORD::armor_material>},
    {"SETWEAPONMATERIAL", SetText<&IO_RECORD::weapon_material>},
    {"SETSTRIKESPEECH", SetText<&IO_RECORD::strike_speech>},
    {"SETWORLDCOLLISION", Switch<COLLISION_FLAGS, 0x2, true>},
    {"SETSHADOW", Switch<OBJECT_FLAGS, IO_NO_SHADOW, false>},
    {"SETSHOP", Switch<OBJECT_FLAGS, IO_SHOP, true, ON_YES_OR_ANY>},
    {"SETMAXCOUNT", SetMaxCount},
    {"SETCOUNT", SetCount},
    {"SETWEIGHT", SetWeight},
    {"SETTRANSPARENCY", SetTransparency},
    {"SETPRICE", SetPrice},
    {"SETIRCOLOR", SetIrColor},
    {"SETSCALE", SetScale},
    {"SETBUMP", Switch<OBJECT_FLAGS, IO_BUMP, true, ON_OR_OFF>},
    {"SETZMAP", Switch<OBJECT_FLAGS, IO_ZMAP, true, ON_OR_OFF>},
};

}  // namespace

bool SCRIPT_IsOn(const char* word) { return ps::EqualsNoCase(word, "ON"); }
bool SCRIPT_IsOff(const char* word) { return ps::EqualsNoCase(word, "OFF"); }
bool SCRIPT_IsOnOrYes(const char* word) { return SCRIPT_IsOn(word) || ps::EqualsNoCase(word, "YES"); }

void SCRIPT_InstallPropertyCommands() { ORV_SCRIPT_AddCommands(kCommands); }

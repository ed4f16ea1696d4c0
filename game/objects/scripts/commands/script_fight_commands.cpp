// The commands for characters' weapons, magic, damage and life: WEAPON, DRAWSYMBOL, PRECAST,
// MAGIC, DODAMAGE, DAMAGER, FORCEDEATH, REVIVE and INVULNERABILITY.
#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "game/characters/damage/damage.h"
#include "game/characters/npc/npc.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/magic/rune_symbols.h"
#include "game/magic/spell_requests.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// The damage kinds of the option letters of DODAMAGE and DAMAGER.
u32 DamageKinds(char* options) {
  // Each letter adds its own bit, so -FM gives 0x1 | 0x2 = 0x3. Letters outside the table add
  // nothing, and no letter here yields 0x800.
  static const struct {
    char letter;
    u32 bit;
  } kLetters[] = {{'F', 0x1},   {'M', 0x2},   {'L', 0x4},   {'C', 0x8},    {'P', 0x10},
                  {'G', 0x20},  {'E', 0x40},  {'W', 0x80},  {'S', 0x100},  {'A', 0x200},
                  {'O', 0x400}, {'R', 0x1000}, {'N', 0x2000}, {'U', 0x4000}};
  u32 kinds = 0;
  for (const auto& l : kLetters)
    if (ORV_SCRIPT_HasOption(options, l.letter)) kinds |= l.bit;
  return kinds;
}

// The first word, and the option word before it when there is one (empty otherwise).
void OptionsThenWord(SCRIPT_RUN& run, char* options, char* word) {
  // Emptied before reading, so callers can test options[0] to learn whether an option word was
  // given.
  options[0] = 0;
  run.Next(word);
  if (word[0] != '-') return;
  // The copy is bounded by SCRIPT_WORD_SIZE, not by the buffer's own size, so callers must pass
  // arrays at least that long.
  ps::CopyBounded(options, SCRIPT_WORD_SIZE, word);
  run.Next(word);
}

// WEAPON DRAW | ON | other
s32 Weapon(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  NPC_DATA* npc = SCRIPT_Npc(run);
  if (!npc) return SCRIPT_GO_ON;
  const bool draw = ps::EqualsNoCase(w, "DRAW") || ps::EqualsNoCase(w, "ON");
  // Drawing starts only from state 0 and putting away only from state 1. In any other state the
  // command does nothing, so repeating it does not restart a change under way.
  if (npc->weapon_state != (draw ? 0 : 1)) return SCRIPT_GO_ON;
  HOLVA_StampActiveAnimation(run.io);
  ANIM_LAYER& l = run.io->layers[1];
  // The reset needs the layer's current animation, so it must come before the pointer is cleared.
  HOLVA_ResetAnimMove(run.io, l.cur_anim);
  l.cur_anim = nullptr;
  // Neither -1 nor 2 passes the test above, so further WEAPON commands are ignored until other
  // code moves the state on to 0 or 1.
  npc->weapon_state = draw ? -1 : 2;
  return SCRIPT_GO_ON;
}

// DRAWSYMBOL symbol duration
s32 DrawSymbol(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.NextValue(name);
  const float duration = run.NextNumber();
  // Tested only after both arguments are read, so the script position stands past them even when
  // there is no object to draw for.
  if (!run.io) return SCRIPT_GO_ON;
  ps::UpperAsciiInPlace(name);
  ORV_RUNES_RequestSymbolDraw(run.io, name, duration);
  return SCRIPT_GO_ON;
}

// PRECAST [-d duration] [-f] level spell
s32 Precast(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  bool given_duration = false, free_of_mana = false;
  float duration = 0;
  run.Next(w);
  // Options may be joined or separate: "-df 5000" and "-d 5000 -f" set the same values, since D
  // takes its number from the word that follows its own option word. The loop ends with the level
  // in w.
  while (w[0] == '-') {
    if (ORV_SCRIPT_HasOption(w, 'D')) {
      given_duration = true;
      duration = run.NextNumber();
    }
    if (ORV_SCRIPT_HasOption(w, 'F')) free_of_mana = true;
    run.Next(w);
  }
  const float level_word = ORV_SCRIPT_ValueAsNumber(w, run.script, run.io);
  char name[SCRIPT_WORD_SIZE];
  run.NextValue(name);
  const s32 type = ORV_SPELLS_GetType(name);
  // The caster is object 0, the player, whichever object runs the script.
  IO_RECORD* player = ORV_INTERACTIVE_Get(0);
  if (type < 0 || !player) return SCRIPT_GO_ON;
  // Rounded first and then held to 1..10: 2.6 gives 3, 0 gives 1 and 14 gives 10.
  const s32 level = std::clamp(SCRIPT_Whole(std::round(level_word)), 1, 10);
  s32 flags = SPELL_FLAG_PRECAST | SPELL_FLAG_NO_DRAW;
  // The rune check stays on only when the player's own script precasts with neither -d nor -f.
  if (given_duration || free_of_mana || run.io != player) flags |= SPELL_FLAG_NO_RUNE_CHECK;
  if (free_of_mana) flags |= SPELL_FLAG_FREE;
  // Without -d the time grows with the level: level 3 gives (3 + 1) * 2000 = 8000 ms. A given
  // duration is passed on rounded but not otherwise limited.
  const s32 ms = given_duration ? SCRIPT_Whole(std::round(duration)) : (level + 1) * 2000;
  ORV_SPELLS_NpcCast(player, type, level, ms, flags, -1);
  return SCRIPT_GO_ON;
}

// MAGIC OFF | other
s32 Magic(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  run.Next(w);
  // Only OFF switches magic off; any other word switches it on.
  script_magic_on = !SCRIPT_IsOff(w);
  return SCRIPT_GO_ON;
}

// DODAMAGE [-options] name amount
s32 DoDamage(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE], name[SCRIPT_WORD_SIZE];
  OptionsThenWord(run, options, name);
  const float amount = run.NextNumber();
  const s32 target = SCRIPT_NamedIndex(run.io, name);
  // The index is checked before the lookup, so an unknown name ends the command quietly.
  IO_RECORD* io = ORV_INTERACTIVE_ValidIONum(target) ? ORV_INTERACTIVE_Get(target) : nullptr;
  if (!io) return SCRIPT_GO_ON;
  const s32 source = run.io ? ORV_INTERACTIVE_GetIndex(run.io) : -1;
  // A copy, so the position passed by address stays as it was at the call even if the damage moves
  // or releases the object.
  const HOLVA_VEC3 at = io->position;
  ORV_DAMAGE_DealDamage(target, amount, source, options[0] ? DamageKinds(options) : 0, &at);
  return SCRIPT_GO_ON;
}

// DAMAGER [-options] amount
s32 Damager(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE], w[SCRIPT_WORD_SIZE];
  OptionsThenWord(run, options, w);
  // The amount was already taken from the script as a word while looking for options, so it is
  // evaluated from that word instead of being read again.
  const float amount = ORV_SCRIPT_ValueAsNumber(w, run.script, run.io);
  if (!run.io) return SCRIPT_GO_ON;
  // Assigned, not added: each DAMAGER replaces the kinds set by an earlier one, and the per-second
  // bit is set with or without options.
  run.io->contact_damage_flags = DAMAGE_KIND_PER_SECOND | (options[0] ? DamageKinds(options) : 0);
  // Held to the field's 16 bits.
  run.io->contact_damage = static_cast<s16>(std::clamp(SCRIPT_Whole(amount), -32768, 32767));
  return SCRIPT_GO_ON;
}

// FORCEDEATH name
s32 ForceDeath(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.NextValue(name);
  const s32 victim = SCRIPT_NamedIndex(run.io, name);
  if (victim <= 0 || !ORV_INTERACTIVE_ValidIONum(victim)) return SCRIPT_GO_ON;  // the player and unknown names
  ORV_DAMAGE_ForceDeath(ORV_INTERACTIVE_Get(victim), run.io);
  return SCRIPT_GO_ON;
}

// REVIVE [-i]: the handler ends here.
s32 Revive(SCRIPT_RUN& run) {
  char w[SCRIPT_WORD_SIZE];
  s32 flags = 0;
  // Looks at the next word without moving run.pos. The position advances only if the word was an
  // option; otherwise the word is left unread.
  const s32 after = ORV_SCRIPT_GetNextWord(run.script, run.pos, w);
  if (w[0] == '-') {
    if (ORV_SCRIPT_HasOption(w, 'I')) flags |= 0x1;
    run.pos = after;
  }
  if (run.io) ORV_NPC_Revive(run.io, flags);
  return SCRIPT_ACCEPTED;
}

// INVULNERABILITY [-p] ON | other
s32 Invulnerability(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE], w[SCRIPT_WORD_SIZE];
  OptionsThenWord(run, options, w);
  const bool on = SCRIPT_IsOn(w);
  // With P the setting goes to the player and the running object's flag is left alone.
  if (options[0] && ORV_SCRIPT_HasOption(options, 'P')) {
    ORV_PLAYER_SetInvulnerable(on);
    return SCRIPT_GO_ON;
  }
  if (!run.io) return SCRIPT_GO_ON;
  if (on) run.io->object_flags |= IO_INVULNERABLE;
  else run.io->object_flags &= ~IO_INVULNERABLE;
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"WEAPON", Weapon},         {"DRAWSYMBOL", DrawSymbol}, {"PRECAST", Precast},
    {"MAGIC", Magic},           {"DODAMAGE", DoDamage},     {"DAMAGER", Damager},
    {"FORCEDEATH", ForceDeath}, {"REVIVE", Revive},         {"INVULNERABILITY", Invulnerability},
};

}  // namespace

void SCRIPT_InstallFightCommands() { ORV_SCRIPT_AddCommands(kCommands); }

// What the player gains and suffers besides the attributes: regeneration, hunger and its
// remark, poison, gold, bags, runes, keys and quests, theft, stealth, invulnerability and
// death.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "app/base/player_record.h"
#include "app/localisation/localisation.h"
#include "app/sound/sound_layer.h"
#include "app/sound/speech.h"
#include "app/spells/spell_table.h"
#include "game/characters/damage/damage.h"
#include "game/characters/player/player.h"
#include "game/magic/active_spells.h"
#include "game/objects/table/io_record.h"
#include "game/objects/treat_zone/object_draw.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script_events.h"
#include "platform/random/random.h"

// Moves the player's vital values over time and handles the single gains and losses that other
// code asks for, nearly all as changes to the shared player record. The timed pass takes elapsed
// milliseconds, reads the computed full values, then settles hunger, life, mana and poison in that
// order. Changes meant for the screen are left in player_notices. Keys and quests sit in two
// private lists that callers can read but change only through the functions here. Death sets
// player_dead, which stops regeneration and poison in the timed pass.
PLAYER_NOTICES player_notices;
bool player_dead = false;
float player_last_hunger_remark = 0;

namespace {

constexpr s32 kRuneCount = 20;
// Three minutes of game time between spoken reminders while hunger stays below 10.
constexpr float kHungerRemarkPeriod = 180000.0f;
constexpr u8 kNoRune = 255;

std::vector<PLAYER_KEY> keyring;
std::vector<PLAYER_QUEST> quests;

// The spells of the table the player can draw with the runes known: not hidden, and every
// rune of the first four slots (up to the first empty one) known.
s32 CountKnownSpells(s32 runes) {
  s32 count = 0;
  for (const SPELL_INFO& s : spell_descriptors) {
    if (s.hidden) continue;
    bool known = true;
    for (s32 k = 0; k < 4 && known; ++k) {
      const s32 rune = static_cast<u8>(s.runes[k]);
      // An empty slot ends the rune list, so a spell with fewer than four runes is judged only on
      // those before it.
      if (rune == kNoRune) break;
      // The range test comes first so that the shift is never made with a rune number outside the
      // bit mask.
      known = rune < kRuneCount && (runes & (1 << rune));
    }
    count += known;
  }
  return count;
}

// A negative type matches every spell the player cast. The time left is set to zero and the slot
// stays marked as existing.
void EndPlayerSpells(s32 type) {
  for (ACTIVE_SPELL& s : active_spells)
    if (s.exist && s.caster == 0 && (type < 0 || s.type == type)) s.ttl = 0;
}

}  // namespace

void ORV_PLAYER_ManageHungerAndRegen(float ms) {
  if (ms <= 0) return;
  if (IO_RECORD* self = ORV_INTERACTIVE_Get(0)) ORV_INTERACTIVE_UpdateInvisibility(self);
  const PLAYER_FULL_VALUES& f = player.full;
  // For 1000 ms the factor is 0.08; with defense 30, strength 10 and constitution 10 the life gain
  // is 0.08 * 45 * 0.02 = 0.072.
  const float factor = ms * 0.00008f;
  const float life_gain = factor * (f.skills[PLAYER_SKILL_DEFENSE] + 0.5f * f.strength + f.constitution) * 0.02f;
  const float hunger_use = factor * (0.5f * f.strength + f.constitution) * 0.02f;
  if (player.life > 0) {
    const float now = GameClock.game_time;
    if ((player.hunger > 10 && player.hunger - hunger_use <= 10) ||
        (player.hunger < 10 && now > player_last_hunger_remark + kHungerRemarkPeriod)) {
      player_last_hunger_remark = now;
      IO_RECORD* self = ORV_INTERACTIVE_Get(0);
      if (!player_dead && ORV_SPEECH_FindSlotOfObject(self) < 0)
        ORV_SPEECH_Speak(self, "[Player_Off_Hungry]", 1, 30, 4);
    }
    player.hunger = std::max(-10.0f, player.hunger - 0.5f * hunger_use);
    // Below zero hunger the gain turns into a loss at half the rate.
    if (!player_dead) player.life += player.hunger >= 0 ? life_gain : -0.5f * life_gain;
    player.base.mana = std::min(player.base.mana + factor * 10 * (f.skills[PLAYER_SKILL_ETHERAL_LINK] + f.mind) * 0.01f,
                                f.max_mana);
  }
  player.life = std::min(player.life, f.max_life);
  if (!player_dead && player.poison > 0) {
    // The cure is proportional to the poison: 8 points over 100 ms give 0.2. The draw must beat
    // the resistance plus the headroom (2 here) to hurt; then only a tenth of the cure leaves the
    // poison, otherwise all of it.
    const float cure = player.poison * ms * 0.5f * 0.001f * 0.5f;
    const float headroom = std::max(0.0f, 10.0f - player.poison);
    const float r = platform::random::RandUnit() * 100.0f;
    if (r > player.resist_poison + headroom) {
      const float bite = cure * 0.33333334f;
      // A bite the player survives is taken off directly; one that would kill goes through the
      // damage code as poison damage.
      if (player.life - bite > 0)
        player.life -= bite;
      else
        ORV_DAMAGE_DamagePlayer(bite, DAMAGE_KIND_POISON, -1);
      player.poison -= 0.1f * cure;
    } else {
      player.poison -= cure;
    }
  }
  // Proportional decay alone would never reach zero, so a small remainder is dropped.
  if (player.poison < 0.1f) player.poison = 0;
}

void ORV_PLAYER_Poison(float amount) {
  const float r = platform::random::RandUnit() * 100.0f;
  // With a resistance of 30 the poison takes hold only on a draw above 30.
  if (player.resist_poison < r) {
    player.poison += amount;
    ORV_SOUND_PlayFileNow("player_poisoned.wav", nullptr, 1.0f, 1);
  }
}

void ORV_PLAYER_AddGold(s32 amount) {
  player.gold += amount;
  player_notices.gold_changed = true;
}

void ORV_PLAYER_AddBag() { player.bag_count = static_cast<s16>(std::min(3, player.bag_count + 1)); }

void ORV_PLAYER_AddRunes(s32 bits) {
  // Spells are counted before and after, so a rune that completes no spell raises no notice.
  const s32 before = CountKnownSpells(player.runes);
  player.runes |= bits;
  if (CountKnownSpells(player.runes) > before) {
    ++player_notices.new_spell_sparkles;
    player_notices.book_flash = true;
    player_notices.book_flash_start = GameClock.game_time;
  }
}

void ORV_PLAYER_RemoveRunes(s32 bits) { player.runes &= ~bits; }

void ORV_PLAYER_AddAllRunes() {
  // Runes go in one by one, so each one that completes a spell adds its own sparkle.
  for (s32 i = 0; i < kRuneCount; ++i) ORV_PLAYER_AddRunes(1 << i);
}

void ORV_PLAYER_AddKey(const char* name) {
  PLAYER_KEY key{};
  // A longer name is cut so the entry stays terminated.
  if (name) std::strncpy(key.name, name, PLAYER_KEY_NAME_SIZE - 1);
  keyring.push_back(key);
}

void ORV_PLAYER_ClearKeyring() { keyring.clear(); }

const std::vector<PLAYER_KEY>& ORV_PLAYER_Keyring() { return keyring; }

s32 ORV_PLAYER_CombineKeys(IO_RECORD* io) {
  s32 answer = 0;
  for (const PLAYER_KEY& key : keyring) {
    // Keys are offered in the order they were added until the object answers -1. The last answer
    // is returned, or 0 for an empty keyring.
    answer = ORV_SCRIPT_SendObjectEvent(io, SM_COMBINE, key.name, nullptr);
    if (answer == -1) break;
  }
  return answer;
}

void ORV_PLAYER_AddQuest(const char* key, bool notify) {
  if (!key) return;
  std::u16string text(4096, u'\0');
  ORV_LOCALISATION_GetText(key, "string", u"", text.data(), static_cast<int>(text.size()));
  // Cuts the buffer at its terminator; at its full 4096 characters it would never count as empty,
  // and a key without text would become a quest.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  if (text.empty()) return;
  quests.push_back({key, text});
  player_notices.book_flash_start = GameClock.game_time;
  if (notify) player_notices.book_flash = true;
}

void ORV_PLAYER_ClearQuests() { quests.clear(); }

const std::vector<PLAYER_QUEST>& ORV_PLAYER_Quests() { return quests; }

bool ORV_PLAYER_CanSteal(const IO_RECORD* item) {
  // Only items can be stolen, and a steal value of 0 or of 100 and above rules it out whatever the
  // skill.
  const ITEM_DATA* data = IO_Item(item);
  return data && data->steal_value > 0 && data->steal_value < 100 &&
         data->steal_value <= player.full.skills[PLAYER_SKILL_STEALTH];
}

float ORV_PLAYER_GetStealthFactor() { return 15.0f + player.full.skills[PLAYER_SKILL_STEALTH] * 0.1f; }

void ORV_PLAYER_SetInvulnerable(bool on) {
  player.flags = on ? player.flags | PLAYER_FLAG_INVULNERABLE : player.flags & ~PLAYER_FLAG_INVULNERABLE;
}

void ORV_SPELLS_EndPlayerInvisibility() { EndPlayerSpells(SPELL_INVISIBILITY); }

void ORV_PLAYER_OnDeath() {
  player_dead = true;
  if (ORV_INTERACTIVE_Get(0)) {
    player_notices.death_view = 40;
    player.interface_flags = 0;
    player_notices.death_fade = 0;
  }
  // Ends everything the player cast, whoever it acts on, even when the player's object is absent.
  EndPlayerSpells(-1);
}

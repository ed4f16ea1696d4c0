// The registry of script commands: every command file's table, found by its keyword through
// one hash table, with the few prefix commands (TIMERname) tried after the whole names.
//
// A later family of commands adds its installer's line to InstallAll and nothing else.
#include <cstring>
#include <vector>

#include "game/objects/scripts/commands/script_commands.h"
#include "platform/base/log.h"

namespace {

// The order counts when two tables share a name: the first one registered stays, among prefixes
// too.
void InstallAll() {
  SCRIPT_InstallFlowCommands();
  SCRIPT_InstallVariableCommands();
  SCRIPT_InstallPropertyCommands();
  SCRIPT_InstallItemCommands();
  SCRIPT_InstallAnimationCommands();
  SCRIPT_InstallSpeechCommands();
  SCRIPT_InstallInventoryCommands();
  SCRIPT_InstallObjectCommands();
  SCRIPT_InstallModelCommands();
  SCRIPT_InstallWorldCommands();
  SCRIPT_InstallPathCommands();
  SCRIPT_InstallStagingCommands();
  SCRIPT_InstallSoundCommands();
  SCRIPT_InstallZoneCommands();
  SCRIPT_InstallEffectCommands();
  SCRIPT_InstallCharacterCommands();
  SCRIPT_InstallFightCommands();
  SCRIPT_InstallBehaviourCommands();
}

// The 32-bit FNV-1a hash. Bytes are taken as unsigned so that characters above 127 hash alike
// whether char is signed or not.
u32 Hash(const char* s) {
  u32 h = 2166136261u;
  for (; *s; ++s) h = (h ^ static_cast<u8>(*s)) * 16777619u;
  return h;
}

// An open-addressed table with linear probing. The slot count must stay a power of two, as the
// mask replaces a division.
struct REGISTRY {
  std::vector<const SCRIPT_COMMAND*> slots = std::vector<const SCRIPT_COMMAND*>(512, nullptr);
  std::vector<u32> hashes = std::vector<u32>(512, 0);
  size_t used = 0;
  std::vector<const SCRIPT_COMMAND*> prefixes;
  bool installing = false;

  const SCRIPT_COMMAND* Find(const char* keyword, u32 h) const {
    const size_t mask = slots.size() - 1;
    // The search ends at the first empty slot, so one must always exist; Add keeps at least half
    // of them empty.
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const SCRIPT_COMMAND* c = slots[i];
      if (!c) return nullptr;
      if (hashes[i] == h && std::strcmp(c->name, keyword) == 0) return c;
    }
  }
  // Put doesn't look for duplicates or room: Add does both before calling it.
  void Put(const SCRIPT_COMMAND* c, u32 h) {
    const size_t mask = slots.size() - 1;
    size_t i = h & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = c;
    hashes[i] = h;
    ++used;
  }
  void Grow() {
    std::vector<const SCRIPT_COMMAND*> old;
    old.swap(slots);
    slots.assign(old.size() * 2, nullptr);
    hashes.assign(old.size() * 2, 0);
    used = 0;
    // A slot depends on the table's size, so each entry is placed again: hash 600 sits from slot
    // 88 of 512 and from slot 600 of 1024.
    for (const SCRIPT_COMMAND* c : old)
      if (c) Put(c, Hash(c->name));
  }
  void Add(const SCRIPT_COMMAND* c) {
    if (c->prefix) {
      for (const SCRIPT_COMMAND* p : prefixes)
        if (std::strcmp(p->name, c->name) == 0) return;
      prefixes.push_back(c);
      return;
    }
    const u32 h = Hash(c->name);
    if (Find(c->name, h)) {
      plog::Printf(plog::Level::Warn, "script command %s registered twice: the first one stays", c->name);
      return;
    }
    // With 512 slots, the 257th command makes 514 and doubles the table first.
    if ((used + 1) * 2 > slots.size()) Grow();
    Put(c, h);
  }
};

REGISTRY& Registry() {
  static REGISTRY registry;
  return registry;
}

// The registry with every command file installed.
REGISTRY& Installed() {
  static const bool installed = [] {
    REGISTRY& r = Registry();
    r.installing = true;
    InstallAll();
    r.installing = false;
    return true;
  }();
  (void)installed;
  return Registry();
}

}  // namespace

void ORV_SCRIPT_AddCommands(const SCRIPT_COMMAND* commands, size_t count) {
  // While InstallAll runs, the static in Installed is still being initialised, and entering it
  // again from here would be undefined behaviour. The flag sends those calls straight to the
  // registry.
  REGISTRY& r = Registry().installing ? Registry() : Installed();
  for (size_t i = 0; i < count; ++i) r.Add(&commands[i]);
}

const SCRIPT_COMMAND* ORV_SCRIPT_FindCommand(const char* keyword) {
  if (!keyword || !*keyword) return nullptr;
  const REGISTRY& r = Installed();
  if (const SCRIPT_COMMAND* c = r.Find(keyword, Hash(keyword))) return c;
  // Prefixes are tried in the order of registration, and the first that begins the keyword wins.
  for (const SCRIPT_COMMAND* p : r.prefixes)
    if (std::strncmp(keyword, p->name, std::strlen(p->name)) == 0) return p;
  return nullptr;
}

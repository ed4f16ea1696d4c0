// Object names: the lookup by script name ("%s_%04d" from the model's base name and the
// ident), the idents in use and the first free one.
//
// The lookup answers what a walk over the table from slot 0 would answer (the first slot
// whose script name matches), through an index kept beside the table: a hash of each
// object's base name (upper-cased) and ident, to the slots that bear it. The index is
// rebuilt whenever the table or a name changed (ORV_INTERACTIVE_NamesChanged, which the
// table's own operations and the name writers call), and every answer is checked against
// the record itself.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "game/objects/object_hooks.h"
#include "game/objects/table/objects.h"
#include "platform/strings/strings.h"

namespace ps = platform::strings;

namespace {

std::string_view BaseName(const IO_RECORD* io) {
  return PathBaseNameView(std::string_view(io->model_path, strnlen(io->model_path, sizeof io->model_path)));
}

u32 KeyHash(std::string_view base, s32 ident) {
  u32 h = 2166136261u;
  for (char c : base) h = (h ^ static_cast<u8>(ps::ToUpperAscii(c))) * 16777619u;
  h ^= static_cast<u32>(ident) * 0x9E3779B1u;
  h ^= h >> 15;
  return h * 0x85EBCA6Bu;
}

bool Bears(const IO_RECORD* io, std::string_view base, s32 ident) {
  return io && io->instance_number == ident && ps::EqualsNoCase(BaseName(io), base);
}

struct NAME_INDEX {
  u64 generation = ~0ull;
  IO_RECORD** table = nullptr;
  s32 count = -1;
  u32 mask = 0;
  std::vector<u32> hashes;
  std::vector<s32> slots;  // -1: empty entry

  bool Current(u64 g) const { return generation == g && table == interactive_table.io && count == interactive_table.count; }

  void Build(u64 g) {
    generation = g;
    table = interactive_table.io;
    count = interactive_table.count;
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(count) * 2) capacity *= 2;
    mask = static_cast<u32>(capacity - 1);
    hashes.assign(capacity, 0);
    slots.assign(capacity, -1);
    for (s32 i = 0; table && i < count; ++i) {
      const IO_RECORD* io = table[i];
      if (!io || io->instance_number < 0) continue;
      const u32 h = KeyHash(BaseName(io), io->instance_number);
      u32 at = h & mask;
      while (slots[at] >= 0) at = (at + 1) & mask;
      hashes[at] = h;
      slots[at] = i;
    }
  }

  // Calls visit(slot) for every slot the index holds under this name, until it answers true.
  template <class Visit>
  void ForEach(std::string_view base, s32 ident, Visit visit) const {
    const u32 h = KeyHash(base, ident);
    for (u32 at = h & mask; slots[at] >= 0; at = (at + 1) & mask)
      if (hashes[at] == h && visit(slots[at])) return;
  }
};

NAME_INDEX g_index;
u64 g_generation = 0;

const NAME_INDEX& Index() {
  if (!g_index.Current(g_generation)) g_index.Build(g_generation);
  return g_index;
}

s32 FirstBearer(std::string_view base, s32 ident) {
  s32 best = -1;
  Index().ForEach(base, ident, [&](s32 slot) {
    if ((best < 0 || slot < best) && Bears(interactive_table.io[slot], base, ident)) best = slot;
    return false;
  });
  return best;
}

// A script name split into its base name and ident; false when the name cannot be of that
// form: the ident is the digits after the last '_', at least four, with no leading zero
// beyond the four of "%04d".
bool SplitScriptName(std::string_view name, std::string_view* base, s32* ident) {
  const size_t us = name.rfind('_');
  if (us == std::string_view::npos) return false;
  const std::string_view digits = name.substr(us + 1);
  if (digits.size() < 4 || digits.size() > 10) return false;
  if (digits.size() > 4 && digits[0] == '0') return false;
  s64 value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 0x7FFFFFFF) return false;
  *base = name.substr(0, us);
  *ident = static_cast<s32>(value);
  return true;
}

std::string Ident4(s32 n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", n);
  return digits;
}

}  // namespace

void ORV_INTERACTIVE_NamesChanged() { ++g_generation; }

void ORV_INTERACTIVE_SetModelPath(IO_RECORD* io, const char* path) {
  if (!io) return;
  ps::CopyBounded(io->model_path, sizeof io->model_path, path ? path : "");
  ORV_INTERACTIVE_NamesChanged();
}

void ORV_INTERACTIVE_SetIdent(IO_RECORD* io, s32 ident) {
  if (!io) return;
  io->instance_number = ident;
  ORV_INTERACTIVE_NamesChanged();
}

s32 ORV_INTERACTIVE_GetIOByName(const char* name) {
  if (!name) return -1;
  const std::string_view n(name);
  if (ps::EqualsNoCase(n, "self") || ps::EqualsNoCase(n, "me")) return IO_LOOKUP_SELF;
  if (ps::EqualsNoCase(n, "none")) return -1;
  if (ps::EqualsNoCase(n, "player")) return 0;
  std::string_view base;
  s32 ident = 0;
  if (!SplitScriptName(n, &base, &ident) || !interactive_table.io) return -1;
  return FirstBearer(base, ident);
}

void ORV_INTERACTIVE_GetDisplayName(const IO_RECORD* io, char* out, size_t size) {
  if (io && interactive_table.io && interactive_table.count > 0 && io == interactive_table.io[0]) {
    ps::CopyBounded(out, size, "PLAYER");
    return;
  }
  ORV_INTERACTIVE_GetScriptName(io, out, size);
}

bool ORV_INTERACTIVE_IdentInUse(const IO_RECORD* io, s32 n) {
  if (!io) return false;
  const std::string_view base = BaseName(io);
  bool taken = false;
  if (n >= 0 && interactive_table.io) {
    Index().ForEach(base, n, [&](s32 slot) {
      const IO_RECORD* other = interactive_table.io[slot];
      taken = other != io && Bears(other, base, n);
      return taken;
    });
  } else {
    for (s32 i = 0; !taken && interactive_table.io && i < interactive_table.count; ++i)
      taken = interactive_table.io[i] != io && Bears(interactive_table.io[i], base, n);
  }
  if (taken) return true;
  const std::string name = std::string(base) + "_" + Ident4(n);
  std::string folder(io->model_path, strnlen(io->model_path, sizeof io->model_path));
  PathDirectory(folder);
  if (PAK_DirectoryExists(folder + name)) return true;
  const OBJECTS_HOOKS& hooks = ORV_OBJECTS_Hooks();
  return hooks.game_running() && hooks.exists_in_save(name.c_str());
}

void ORV_INTERACTIVE_SetFreeIdent(IO_RECORD* io) {
  if (!io) return;
  const OBJECTS_HOOKS& hooks = ORV_OBJECTS_Hooks();
  const bool running = hooks.game_running();
  if (running) hooks.open_save();
  s32 n = 1;
  while (ORV_INTERACTIVE_IdentInUse(io, n)) ++n;
  ORV_INTERACTIVE_SetIdent(io, n);
  if (running) hooks.close_save();
}

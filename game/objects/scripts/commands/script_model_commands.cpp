// The commands that change the running object's model: its mesh (USEMESH), its tweaks (skins,
// icon, body parts from a donor, back to the untweaked mesh) and its halo.
#include <cstring>
#include <string>

#include "app/base/root_directory.h"
#include "app/sys/paths.h"
#include "engine/objects/links.h"
#include "engine/objects/object.h"
#include "game/objects/lifecycle/object_creation.h"
#include "game/objects/lifecycle/object_free.h"
#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/scripts/commands/script_commands.h"
#include "platform/strings/strings.h"

namespace {

namespace ps = platform::strings;

// USEMESH model: recorded as a tweak, then loaded even when it is the model in use.
s32 UseMesh(SCRIPT_RUN& run) {
  char name[SCRIPT_WORD_SIZE];
  run.Next(name);
  IO_RECORD* io = run.io;
  const char* folder = ORV_INTERACTIVE_KindFolder(io);
  std::string path;
  if (!folder || !ORV_INTERACTIVE_FormModelPath(folder, name, "", &path)) return SCRIPT_GO_ON;
  ORV_INTERACTIVE_AddTweak(io, TWEAK_MESH, name, nullptr);
  ORV_INTERACTIVE_ReplaceMesh(io, path);
  return SCRIPT_GO_ON;
}

// The body parts a TWEAK word takes from the donor; 0 for another word.
s32 BodyParts(const char* word) {
  static const struct {
    const char* word;
    s32 parts;
  } kParts[] = {{"HEAD", 2}, {"TORSO", 4}, {"LEGS", 8}, {"ALL", 14}, {"UPPER", 6}, {"LOWER", 12}, {"UP_LO", 10}};
  for (const auto& p : kParts)
    if (ps::EqualsNoCase(word, p.word)) return p.parts;
  return 0;
}

// The donor of a body-part tweak below the game directory: "Tweaks\" beside the object's
// model (USEMESH's when there is one), the mesh word and ".pxo"; false when the word would
// leave that folder.
bool DonorPath(const IO_RECORD* io, const char* mesh, std::string* relative) {
  std::string dir = io->mesh_override_path && io->mesh_override_path[0] ? io->mesh_override_path : io->model_path;
  PathDirectory(dir);
  if (!ps::StartsWithNoCase(dir, KREPA_RootDirectory) || !*mesh || !PathStaysBelow(mesh)) return false;
  *relative = dir.substr(KREPA_RootDirectory.size()) + "Tweaks\\" + mesh + ".pxo";
  return relative->size() < static_cast<size_t>(IO_PATH_SIZE);
}

// TWEAK SKIN old new | ICON name | REMOVE | HEAD, TORSO, LEGS, ALL, UPPER, LOWER, UP_LO mesh.
s32 Tweak(SCRIPT_RUN& run) {
  char what[SCRIPT_WORD_SIZE], a[SCRIPT_WORD_SIZE] = "", b[SCRIPT_WORD_SIZE] = "";
  run.Next(what);
  IO_RECORD* io = run.io;
  if (ps::EqualsNoCase(what, "SKIN")) {
    run.Next(a);
    run.Next(b);
    if (!io) return SCRIPT_GO_ON;
    ORV_INTERACTIVE_AddTweak(io, TWEAK_SKIN, a, b);
    if (io->mesh) HOLVA_ReplaceObjectTexture(io->mesh, a, b);
  } else if (ps::EqualsNoCase(what, "ICON")) {
    run.Next(a);
    if (!io) return SCRIPT_GO_ON;
    ORV_INTERACTIVE_AddTweak(io, TWEAK_ICON, a, nullptr);
    ORV_INTERACTIVE_SetIcon(io, a);
  } else if (ps::EqualsNoCase(what, "REMOVE")) {
    if (!io) return SCRIPT_GO_ON;
    ORV_INTERACTIVE_AddTweak(io, TWEAK_REMOVE, nullptr, nullptr);
    ORV_INTERACTIVE_RestoreUntweakedMesh(io);
  } else if (const s32 parts = BodyParts(what)) {
    run.Next(a);
    std::string donor;
    if (!io || !DonorPath(io, a, &donor)) return SCRIPT_GO_ON;
    ORV_INTERACTIVE_AddTweak(io, parts, donor.c_str(), nullptr);
    HOLVA_ApplyTweak(io, parts, (KREPA_RootDirectory + donor).c_str());
  }
  return SCRIPT_GO_ON;
}

// HALO [-options]: O on, F off, N negative, L with a light, C red green blue, S radius; the
// native halo changes and the current one follows it.
s32 Halo(SCRIPT_RUN& run) {
  char options[SCRIPT_WORD_SIZE];
  const s32 before = run.pos;
  if (!run.Next(options) || options[0] != '-') {
    run.pos = before;  // no options: the word is the next command's
    options[0] = '\0';
  }
  auto has = [&](char c) { return options[0] == '-' && (std::strchr(options, c) || std::strchr(options, c + 32)); };
  IO_RECORD* io = run.io;
  OBJECT_HALO scratch;
  OBJECT_HALO& halo = io ? io->halo_native : scratch;
  if (options[0] == '-') {
    if (has('O')) halo.flags |= HALO_ON;
    if (has('F')) halo.flags &= ~static_cast<s32>(HALO_ON);
    if (has('N')) halo.flags |= HALO_NEGATIVE;
    else halo.flags &= ~static_cast<s32>(HALO_NEGATIVE);
    if (has('L')) {
      halo.flags |= HALO_LIGHT;
    } else {
      halo.flags &= ~static_cast<s32>(HALO_LIGHT);
      if (io) {
        IO_FreeLight(&io->halo.light);
        IO_FreeLight(&io->halo_native.light);
      }
    }
    if (has('C')) {
      const float r = run.NextNumber(), g = run.NextNumber(), bl = run.NextNumber();
      halo.rgb[0] = r, halo.rgb[1] = g, halo.rgb[2] = bl;
    }
    if (has('S')) halo.radius = run.NextNumber();
  }
  if (io) ORV_HALO_RestoreNative(io);
  return SCRIPT_GO_ON;
}

const SCRIPT_COMMAND kCommands[] = {
    {"USEMESH", UseMesh},
    {"TWEAK", Tweak},
    {"HALO", Halo},
};

}  // namespace

void SCRIPT_InstallModelCommands() { ORV_SCRIPT_AddCommands(kCommands); }

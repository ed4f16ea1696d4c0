// Linked objects (an object attached at a named action point of a holder) and body-part
// exchange (a new mesh taking the head, chest or leggings from a donor of the same
// skeleton), with the tweak that applies it to an interactive object. A holder owns its link
// array, never the attached objects. Main thread only.
#pragma once

#include "app/base/hook_table.h"
#include "platform/base/types.h"

struct HV3DOBJ;
struct IO_RECORD;

s32 HOLVA_NewObjectLink(HV3DOBJ* holder);  // appends an empty entry; answers its index
s32 HOLVA_AttachLinkedObject(HV3DOBJ* holder, HV3DOBJ* attached, const char* holder_point,
                             const char* attached_point, void* user);
void HOLVA_DetachLinkedObject(HV3DOBJ* holder, HV3DOBJ* attached);
void HOLVA_RemoveObjectLink(HV3DOBJ* holder, s32 index);
void HOLVA_ClearObjectLinks(HV3DOBJ* holder);
// Forgets the array without freeing it: for a record whose array belongs to another object.
void HOLVA_ResetObjectLinks(HV3DOBJ* holder);

constexpr s32 BODY_PART_HEAD = 2, BODY_PART_CHEST = 4, BODY_PART_LEGGINGS = 8;
// A new object (without skeleton), or null when a selection or a joint point is missing or
// the kind is not 2, 4 or 8.
HV3DOBJ* HOLVA_ExchangeBodyParts(const HV3DOBJ* base, const HV3DOBJ* donor, s32 kind);

// What the tweak asks of the objects' model loader (game/objects); the object's mesh, saved
// mesh, kind and blend it reads and writes in its engine part
// (app/interactive/io_engine_part.h). Filled by KREPA_FillHookTables
// (shell/core/hook_tables.cpp); by default no donor loads, so no tweak is applied.
struct TWEAK_HOOKS {
  // The object loader: path, texture folder, loader flags -> a new object or null.
  HV3DOBJ* (*load_object)(const char* path, const char* texture_folder, u32 flags) =
      [](const char*, const char*, u32) -> HV3DOBJ* { return nullptr; };
};
TWEAK_HOOKS& HOLVA_TweakHooks();
extern bool holva_mesh_tweaks_enabled;  // the editing option; on by default

void HOLVA_ApplyTweak(IO_RECORD* io, s32 kind, const char* donor_path);

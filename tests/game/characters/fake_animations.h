// Fake animations of set lengths for the fight tests: one cache slot per name, made on first
// use and given to an object's numbered animation of that script name; and where a linked
// mesh hangs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "game/objects/table/io_record.h"
#include "game/objects/scripts/script_run.h"

class FAKE_ANIMATIONS {
 public:
  // The slot of the name (its length set when it is made), given to the object when it has
  // an animation of that name.
  ANIM_CACHE_SLOT* Give(IO_RECORD* io, const std::string& name, float length = 1000) {
    auto& fake = fakes_[name];
    if (!fake) {
      fake = std::make_unique<FAKE>();
      fake->anim.anim_time = length;
      fake->slot.anims.push_back(&fake->anim);
      fake->slot.alt_nb = 1;
      std::snprintf(fake->slot.path, sizeof fake->slot.path, "%s", name.c_str());
    }
    const s32 n = ORV_SCRIPT_GetAnimNumber(name.c_str());
    if (io && n >= 0 && n < IO_ANIMATION_COUNT) io->animations[n] = &fake->slot;
    return &fake->slot;
  }
  // The name of the slot, "" for none and "?" for one not made here.
  std::string NameOf(const ANIM_CACHE_SLOT* slot) const {
    for (const auto& [name, fake] : fakes_)
      if (slot == &fake->slot) return name;
    return slot ? "?" : "";
  }

 private:
  struct FAKE {
    HVAnim anim;
    ANIM_CACHE_SLOT slot;
  };
  std::map<std::string, std::unique_ptr<FAKE>> fakes_;
};

// The holder's vertex the attached mesh hangs from, -1 when it is not linked.
inline s32 TEST_LinkedAt(const HV3DOBJ* holder, const HV3DOBJ* attached) {
  for (const OBJ_LINK& l : holder->linked)
    if (l.group >= 0 && l.obj == attached) return l.holder_vertex;
  return -1;
}

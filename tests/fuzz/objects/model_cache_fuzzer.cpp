// Arbitrary bytes as an object file, through what the game does with a model it converts:
// the conversion, the centring check, the physics data (adjacency, soft body, collision
// spheres, physics box), the ".FTL" cache written beside the game's models, and that cache
// read back. Nothing may crash, hang or read outside a buffer, and a cache just written must
// read back as the same mesh with the same spheres and soft body.
#include <cstdlib>
#include <string>

#include "app/base/root_directory.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "engine/objects/prax.h"
#include "engine/objects/physics_records.h"
#include "engine/physics/physics.h"
#include "platform/fs/fs.h"
#include "tests/fuzz/quiet_game_directory.h"

namespace fs = platform::fs;

namespace {

constexpr const char* kModel = "Graph\\Obj3D\\Interactive\\FIX_INTER\\fuzz\\fuzz.pxo";

// The physics data the cache keeps: the collision spheres and the soft body's points.
size_t Spheres(const HV3DOBJ* o) { return o->sdata_spheres ? o->sdata_spheres->spheres.size() : 0; }
size_t SoftPoints(const HV3DOBJ* o) { return o->sdata ? o->sdata->points.size() : 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietGameDirectory("model");
  fs::CreateDirectories("Graph\\Obj3D\\Interactive\\FIX_INTER\\fuzz\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const std::string source = KREPA_RootDirectory + kModel;
  fs::WriteFile(kModel, data, size);  // the cache's signature is the source file's
  HV3DOBJ* obj = PraxToHolva(data, size, "", source.c_str(), PRAX_NO_VERSION_BOX | PRAX_NO_TEXTURE_RESTORE, nullptr);
  if (!obj) return 0;
  Obj_CheckCentred(obj);
  HOLVA_BuildObjectPhysics(obj, size % 2 == 0);
  ORV_FTL_ClearCache();
  if (ORV_FTL_Save(kModel, source.c_str(), obj)) {
    HV3DOBJ* back = ORV_FTL_Load(kModel, source.c_str(), nullptr);
    if (!back || back->nbvertex() != obj->nbvertex() || back->nbfaces() != obj->nbfaces() ||
        Spheres(back) != Spheres(obj) || SoftPoints(back) != SoftPoints(obj))
      std::abort();
    HOLVA_FreeObject(back);
  }
  ORV_FTL_ClearCache();
  HOLVA_FreeObject(obj);
  return 0;
}

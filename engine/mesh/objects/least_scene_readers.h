// LEAST VERSION, to be replaced by the 3D object record and the authoring scene readers:
// only what the scene load reads of a converted scene. The integrator deletes this header
// and least_scene_readers.cpp when the real object record and readers land.
#pragma once

#include "engine/scene/math/vector.h"

// A 3D object; the scene load reads only its placement position.
struct HV3DOBJ {
  HOLVA_VEC3 pos{0, 0, 0};
};

// One converted scene file: its objects (owned).
struct SCENE_RECORD {
  s32 object_count = 0;
  HV3DOBJ** objects = nullptr;
};

constexpr int MULTI_SCENE_SLOTS = 64;

// The scenes of one level folder and the offset the level code places them at.
struct MULTI_SCENE {
  s32 scene_count = 0;
  SCENE_RECORD* scenes[MULTI_SCENE_SLOTS] = {};
  HOLVA_VEC3 pos{0, 0, 0};
};

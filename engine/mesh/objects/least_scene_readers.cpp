// LEAST VERSION (see least_scene_readers.h): placing a scene object into the background
// converts nothing until the object record and its placement (declared in
// engine/scene/background/place_object.h) land.
#include "engine/mesh/objects/least_scene_readers.h"

void HOLVA_PlaceSceneObject(HV3DOBJ*) {}

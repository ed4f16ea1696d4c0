// Converting a scene object into background polygons (the conversion path of the scene
// load). The object is consumed: its vertices are moved into world space in place.
#pragma once

struct HV3DOBJ;

void HOLVA_PlaceSceneObject(HV3DOBJ* object);

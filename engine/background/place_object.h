// Placing a converted scene object's faces into the background grid (the active grid).
#pragma once

#include "platform/base/types.h"

struct HV3DOBJ;
struct OBJ_VERTEX;
struct TEXTURE_ENTRY;

// Moves the object's vertices into world space (into their screen fields: the object is
// consumed) and adds its faces as background polygons; a portal object becomes a portal.
void HOLVA_PlaceSceneObject(HV3DOBJ* obj);
// One triangle from three vertices (world position in the screen fields), texture u and v;
// answers HOLVA_InsertPolygon's result.
s32 HOLVA_AddFacePolygon(const OBJ_VERTEX* v0, const OBJ_VERTEX* v1, const OBJ_VERTEX* v2, TEXTURE_ENTRY* texture,
                         s32 type, float transparency, const HV3DOBJ* obj);

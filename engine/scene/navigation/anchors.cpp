/*
 * Supplies the anchor generation call, which leaves the grid as it is.
 */
#include "engine/scene/navigation/anchors.h"

void HOLVA_GenerateAnchors(BKG_GRID*) {}

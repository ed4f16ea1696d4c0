/*
 * Holds the one shared atmosphere state, whose fog starts out black.
 */
#include "engine/scene/render/atmosphere.h"

ATMOSPHERE_STATE CurrentAtmosphere;

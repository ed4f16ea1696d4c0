/*
 * Defines the storage of the global atmosphere state.
 */
#include "engine/scene/atmosphere.h"

ATMOSPHERE_STATE CurrentAtmosphere;

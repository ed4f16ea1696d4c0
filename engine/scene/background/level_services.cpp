/*
 * Defines the shared instance of the portal visibility counters.
 */
#include "engine/scene/background/level_services.h"

PORTAL_STATS portal_stats;

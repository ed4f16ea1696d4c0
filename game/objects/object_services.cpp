// Stand-ins of the per-frame object code until it lands.
#include "game/objects/object_services.h"


SCRIPT_REQUESTS script_requests;


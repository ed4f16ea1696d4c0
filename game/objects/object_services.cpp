// The requests the script commands leave for the frame step.
#include "game/objects/object_services.h"

SCRIPT_REQUESTS script_requests;


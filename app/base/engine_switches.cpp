/*
 * Defines the two program-wide switch tables, which start from their in-class defaults.
 */
#include "app/base/engine_switches.h"

ENGINE_SWITCHES EngineSwitches;
EDITOR_VIEW_SWITCHES editor_view;

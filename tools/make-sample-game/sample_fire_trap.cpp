/*
 * Builds the trap from two markers: number 2 carries the script and throws, number 3 is just its
 * target. The numbers in the script's folder and in its SETTARGET line must match the idents
 * placed below.
 */
#include "tools/make-sample-game/sample_fire_trap.h"

#include <string>

#include "game/objects/scripts/script_events.h"
#include "tools/make-sample-game/sample_level1_objects.h"

// The armed variable lets only the first ARM event spawn a fireball and start the timer, so
// pulling the lever again does not add a second timer.
std::vector<SAMPLE_SCRIPT> SAMPLE_BuildFireTrapScripts() {
  // Must be a std::string, since adding an int to a literal would move the pointer instead of
  // joining text.
  const std::string period = std::to_string(SAMPLE_FIRE_TRAP_PERIOD_MS);
  return {SAMPLE_MakeScript("system\\marker\\marker_0002\\marker", {SM_INIT, SM_CUSTOM},
                            "// The corridor's fire trap: it aims at the marker by the far wall; armed (by the\n"
                            "// hall's north lever), it throws a fireball across the corridor at once and then\n"
                            "// every few seconds.\n"
                            "ON INIT {\n"
                            "  SET \xA7" "armed 0\n"
                            "  SETTARGET marker_0003\n"
                            "  ACCEPT\n"
                            "}\n"
                            "\n"
                            "ON CUSTOM {\n"
                            "  IF (^$PARAM1 == \"ARM\") {\n"
                            "    IF (\xA7" "armed == 0) {\n"
                            "      SET \xA7" "armed 1\n"
                            "      SPAWN FIREBALL\n"
                            "      TIMERFIRE -m 0 " + period + " SPAWN FIREBALL\n"
                            "    }\n"
                            "  }\n"
                            "  ACCEPT\n"
                            "}\n")};
}

std::vector<KLF_OBJECT> SAMPLE_FireTrapObjects() {
  return {SAMPLE_PlacedObject("system\\marker\\marker.pxo", 2, SAMPLE_FIRE_TRAP_X, SAMPLE_FIRE_TRAP_Y,
                              SAMPLE_FIRE_TRAP_Z, 0),
          SAMPLE_PlacedObject("system\\marker\\marker.pxo", 3, SAMPLE_FIRE_TRAP_X, SAMPLE_FIRE_TRAP_Y,
                              SAMPLE_FIRE_TRAP_AIM_Z, 0)};
}

/*
 * Supplies the sword's equip script and, separately, turns placed swords blade up by editing the
 * caller's list in place.
 */
#include "tools/make-sample-game/sample_melee.h"

#include "game/objects/scripts/script_events.h"
#include "platform/strings/strings.h"

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildMeleeScripts() {
  return {SAMPLE_MakeScript("items\\weapons\\sword\\sword_0001\\sword", {SM_ACTION},
                            "// The hall's sword: a double click on it where it lies puts it in the player's hand.\n"
                            "ON ACTION {\n"
                            "  EQUIP PLAYER\n"
                            "  ACCEPT\n"
                            "}\n")};
}

void SAMPLE_StandSwords(std::vector<KLF_OBJECT>* placed) {
  // The pitch is set, not added, so a second call changes nothing; yaw is left alone.
  for (KLF_OBJECT& e : *placed)
    if (platform::strings::EndsWithNoCase(e.model_path, "\\sword\\sword.pxo")) e.angles[0] = 180;
}

// The sample game's class scripts, and the check that reads them back.
#include "tools/make-sample-game/sample_scripts.h"

#include <cstdlib>
#include <cstring>

#include "game/objects/lifecycle/object_lifecycle.h"
#include "game/objects/table/objects.h"
#include "game/objects/scripts/script.h"
#include "game/objects/scripts/script_run.h"
#include "platform/base/log.h"

namespace {

// One entry of kScripts. The handlers are the events SAMPLE_CheckScript insists on finding in the
// text; an ON block missing from the list is not looked for, so a new handler belongs in both
// places.
struct SCRIPT_SOURCE {
  const char* model;  // below graph\obj3d\interactive\, without extension
  std::vector<s32> handlers;
  const char* text;   // Latin-1; the local prefixes are the bytes 0xA3 and 0xA7
};

// Borrows the path and the text from the SAMPLE_SCRIPT being checked, so it must not outlive that
// script. The size travels with the pointer because the bytes are copied without a terminating
// zero.
struct SCRIPT_SAMPLE_VIEW {
  const std::string& path;
  const char* text;
  s32 size;
};

// The prefix bytes stand in literals of their own because a hex escape takes in every hex digit
// after it: written in one piece, the d of "down" would become part of the escape. Some texts
// depend on each other by name. The door joins the group GATE_1, which the lever keeps in its gate
// variable and sends CUSTOM to, with OPEN on the first pull and TOGGLE later, the two words the
// door compares with. The lever's DROP goes to shelf_0001, whose script is in sample_traps.cpp.
// Rename these on both sides or the event finds no answer.
const SCRIPT_SOURCE kScripts[] = {
    {"fix_inter\\chest\\chest",
     {SM_INIT, SM_ACTION, SM_INVENTORY2_OPEN, SM_INVENTORY2_CLOSE, SM_COMBINE},
     "// Chest: a container; a key unlocks it when it is locked.\n"
     "ON INIT {\n"
     "  SET \xA7" "locked 0\n"
     "  SET \xA7" "open 0\n"
     "  SETNAME [description_chest]\n"
     "  SETMATERIAL WOOD\n"
     "  SETTRAP OFF\n"
     "  SETWEIGHT 40\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON ACTION {\n"
     "  IF (\xA7" "locked == 1) {\n"
     "    HEROSAY [player_locked]\n"
     "    PLAY \"door_locked\"\n"
     "    ACCEPT\n"
     "  }\n"
     "  IF (\xA7" "open == 1) ACCEPT\n"
     "  SET \xA7" "open 1\n"
     "  PLAYANIM ACTION1\n"
     "  INVENTORY OPEN\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON COMBINE {\n"
     "  IF (^$PARAM1 ISCLASS \"key\") {\n"
     "    SET \xA7" "locked 0\n"
     "    PLAY \"door_unlock\"\n"
     "    HEROSAY [player_unlocked]\n"
     "    ACCEPT\n"
     "  }\n"
     "  REFUSE\n"
     "}\n"
     "\n"
     "ON INVENTORY2_OPEN {\n"
     "  PLAY \"chest_open\"\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORY2_CLOSE {\n"
     "  SET \xA7" "open 0\n"
     "  PLAYANIM ACTION2\n"
     "  ACCEPT\n"
     "}\n"},
    {"fix_inter\\door\\door",
     {SM_INIT, SM_ACTION, SM_COMBINE, SM_CUSTOM},
     "// Door: opens and closes on use; the key unlocks it and the levers of its gate open it.\n"
     "ON INIT {\n"
     "  SET \xA7" "open 0\n"
     "  SET \xA7" "locked 0\n"
     "  SETNAME [description_door]\n"
     "  SETGROUP DOOR\n"
     "  SETGROUP GATE_1\n"
     "  SETMATERIAL WOOD\n"
     "  SETSECRET OFF\n"
     "  SETTRAP OFF\n"
     "  LOADANIM ACTION1 door_open\n"
     "  LOADANIM ACTION2 door_close\n"
     "  // Shut, it blocks the walkers' anchors around it.\n"
     "  ANCHORBLOCK ON\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON ACTION {\n"
     "  IF (\xA7" "locked == 1) {\n"
     "    HEROSAY [player_locked]\n"
     "    ACCEPT\n"
     "  }\n"
     "  GOSUB TOGGLE\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON COMBINE {\n"
     "  IF (^$PARAM1 ISCLASS \"key\") {\n"
     "    SET \xA7" "locked 0\n"
     "    ACCEPT\n"
     "  }\n"
     "  REFUSE\n"
     "}\n"
     "\n"
     "// A lever of the gate: OPEN opens it when shut, TOGGLE swings it either way.\n"
     "ON CUSTOM {\n"
     "  IF (^$PARAM1 == \"OPEN\") {\n"
     "    IF (\xA7" "open == 0) GOSUB TOGGLE\n"
     "  }\n"
     "  ELSE {\n"
     "    IF (^$PARAM1 == \"TOGGLE\") GOSUB TOGGLE\n"
     "  }\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     ">>TOGGLE\n"
     "  IF (\xA7" "open == 0) {\n"
     "    SET \xA7" "open 1\n"
     "    PLAYANIM ACTION1\n"
     "    PLAY \"door_open\"\n"
     "    ANCHORBLOCK OFF\n"
     "    RETURN\n"
     "  }\n"
     "  SET \xA7" "open 0\n"
     "  PLAYANIM ACTION2\n"
     "  PLAY \"door_close\"\n"
     "  ANCHORBLOCK ON\n"
     "  RETURN\n"},
    {"fix_inter\\lever\\lever",
     {SM_INIT, SM_ACTION},
     "// Lever: its handle swings down and back; once it has, the first pull opens the doors of\n"
     "// its gate and later pulls swing them. It springs back after a second and a half and\n"
     "// cannot be pulled while down. The game keeps in its globals how often a lever was\n"
     "// pulled, when last, and that the gate stands open.\n"
     "ON INIT {\n"
     "  LOADANIM ACTION1 lever_pull\n"
     "  SET \xA7" "pulls 0\n"
     "  SET \xA7" "down 0\n"
     "  SET \xA3" "gate \"GATE_1\"\n"
     "  SETNAME [description_lever]\n"
     "  SETMATERIAL METAL\n"
     "  SETINTERACTIVITY ON\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON ACTION {\n"
     "  IF (\xA7" "down == 1) ACCEPT\n"
     "  INC \xA7" "pulls 1\n"
     "  SET \xA7" "down 1\n"
     "  INC #lever_pulls 1\n"
     "  SET &lever_pulled_at ^GAMESECONDS\n"
     "  IF (\xA7" "pulls == 1) SET $gate_1 \"open\"\n"
     "  PLAY \"lever\"\n"
     "  // The first pull also tips the shelf with the crate on it.\n"
     "  IF (\xA7" "pulls == 1) SENDEVENT CUSTOM shelf_0001 DROP\n"
     "  IF (\xA7" "pulls == 1) {\n"
     "    PLAYANIM -e ACTION1 SENDEVENT -g ~\xA3" "gate~ CUSTOM OPEN\n"
     "  }\n"
     "  ELSE {\n"
     "    PLAYANIM -e ACTION1 SENDEVENT -g ~\xA3" "gate~ CUSTOM TOGGLE\n"
     "  }\n"
     "  TIMERSPRING -m 1 1500 SET \xA7" "down 0\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\weapons\\sword\\sword",
     {SM_INIT, SM_INVENTORYUSE, SM_EQUIPIN, SM_EQUIPOUT},
     "// Sword: a one-handed weapon. A blow at full charge takes about 40 % of a guard's life,\n"
     "// enough to cut a limb off its body once it has fallen.\n"
     "ON INIT {\n"
     "  SETNAME [description_sword]\n"
     "  SETOBJECTTYPE WEAPON\n"
     "  SETOBJECTTYPE 1H\n"
     "  SETPRICE 120\n"
     "  SETEQUIP DAMAGES 14\n"
     "  SETWEIGHT 3\n"
     "  SETMATERIAL METAL\n"
     "  SETDURABILITY 60\n"
     "  SETSTEAL 40\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORYUSE {\n"
     "  EQUIP PLAYER\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON EQUIPIN {\n"
     "  PLAY \"equip_sword\"\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON EQUIPOUT {\n"
     "  PLAY \"unequip_sword\"\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\magic\\potion\\potion",
     {SM_INIT, SM_INVENTORYUSE},
     "// Potion of life: drunk from the inventory, heals 25 points.\n"
     "ON INIT {\n"
     "  SETNAME [description_potion_life]\n"
     "  SETPRICE 40\n"
     "  SETMAXCOUNT 10\n"
     "  PLAYERSTACKSIZE 10\n"
     "  SETFOOD 5\n"
     "  SETMATERIAL GLASS\n"
     "  SETWEIGHT 0.5\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORYUSE {\n"
     "  PLAY \"drink\"\n"
     "  SPECIALFX HEAL 25\n"
     "  DESTROY SELF\n"
     "  ACCEPT\n"
     "}\n"},
    {"items\\misc\\key\\key",
     {SM_INIT, SM_INVENTORYUSE},
     "// Key: opens the chest and the door; used from the inventory, it is combined with them.\n"
     "ON INIT {\n"
     "  SETNAME [description_key]\n"
     "  SETGROUP KEY\n"
     "  SETPRICE 5\n"
     "  SETWEIGHT 0.1\n"
     "  SETSTEAL 20\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INVENTORYUSE {\n"
     "  HEROSAY [player_key_hint]\n"
     "  ACCEPT\n"
     "}\n"},
    {"npc\\human_base\\human_base",
     {SM_INIT, SM_INITEND, SM_CHAT, SM_DETECTPLAYER, SM_HEAR, SM_HIT, SM_DIE, SM_MAIN},
     "// The humanoid: a guard who turns to the steps it hears, speaks when it sees the player,\n"
     "// greets, talks and fights back, at times stepping aside.\n"
     "ON INIT {\n"
     "  SETNAME [description_guard]\n"
     "  SETLIFE 30\n"
     "  SETXPVALUE 20\n"
     "  SETBLOOD 0.8 0 0\n"
     "  SETMATERIAL FLESH\n"
     "  SET \xA7" "greeted 0\n"
     "  SET \xA3" "mood \"calm\"\n"
     "  SETDETECT 40\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON INITEND {\n"
     "  BEHAVIOR FRIENDLY\n"
     "  LOADANIM WAIT human_wait\n"
     "  PLAYANIM -l WAIT\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON MAIN {\n"
     "  IF (^DIST_PLAYER < 300) {\n"
     "    IF (\xA7" "greeted == 0) {\n"
     "      SET \xA7" "greeted 1\n"
     "      SPEAK [guard_greeting]\n"
     "    }\n"
     "  }\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON DETECTPLAYER {\n"
     "  SETTARGET PLAYER\n"
     "  SPEAK [guard_spotted]\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "// A step it hears: it turns towards the player.\n"
     "ON HEAR {\n"
     "  SETTARGET PLAYER\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "ON CHAT {\n"
     "  IF (\xA3" "mood == \"angry\") {\n"
     "    SPEAK [guard_angry]\n"
     "    ACCEPT\n"
     "  }\n"
     "  SPEAK [guard_chat]\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "// Struck, it fights back: the looped wait ends, it runs at its attacker with the weapon\n"
     "// drawn. A fleeing one runs on.\n"
     "ON HIT {\n"
     "  SET \xA3" "mood \"angry\"\n"
     "  // \"E\" is fleeing's letter in ^BEHAVIOR (a text to look for must come first).\n"
     "  SET \xA3" "fleeing \"E\"\n"
     "  IF (\xA3" "fleeing ISIN ^BEHAVIOR) ACCEPT\n"
     "  PLAYANIM NONE\n"
     "  BEHAVIOR -f MOVE_TO\n"
     "  SETTARGET ^SENDER\n"
     "  SETMOVEMODE RUN\n"
     "  WEAPON DRAW\n"
     "  // Now and then it steps aside from the blow, staying in its attacker's view.\n"
     "  IF (^RND_100 < 25) PLAYANIM FIGHT_STRAFE_LEFT\n"
     "  ACCEPT\n"
     "}\n"
     "\n"
     "// Dead, it falls and lies still (a dead character plays no animation but a forced one).\n"
     "ON DIE {\n"
     "  FORCEANIM DIE\n"
     "  SPEAK [guard_death]\n"
     "  ACCEPT\n"
     "}\n"},
};

// Runs ON INIT and ON INITEND of the script on a bare object of a table of its own, as the
// game does for a new object: false with the first script error said meanwhile.
bool RunsItsInitialisation(const SCRIPT_SAMPLE_VIEW& view, std::string* error) {
  // The object table is a global, so the current one is set aside and a blank one takes its place.
  // The copy still holds the pointer to the old array, and emptying the global keeps that array
  // away from the releases and the free below.
  const INTERACTIVE_TABLE saved = interactive_table;
  interactive_table = {};
  ORV_INTERACTIVE_Init(1);
  IO_RECORD* io = ORV_INTERACTIVE_AllocIO(1);
  ORV_SCRIPT_FromBytes(&io->class_script, view.text, view.size);
  std::string said;
  // While the events run, this sink takes every log line and passes none on to the previous one.
  // It keeps just the first line containing SCRIPT ERROR, as later ones may only follow from it.
  // It captures the local string by reference, so it has to be replaced before this function
  // returns.
  plog::Sink previous = plog::SetSink([&](plog::Level, std::string_view text) {
    if (said.empty() && text.find("SCRIPT ERROR") != std::string_view::npos) said = text;
  });
  // Both events run even if the first one fails. The text is tested after the run, so an error
  // logged during the event wins over the plain "refused" message, which names the event when the
  // script refused without logging anything.
  for (s32 event : {SM_INIT, SM_INITEND})
    if (ORV_SCRIPT_RunEvent(&io->class_script, event, "", io, nullptr, 0) == SCRIPT_REFUSED && said.empty())
      said = std::string(SCRIPT_EVENT_NAMES[event]) + " refused";
  // Put back before the clean-up, so what the releases log goes to the usual sink and cannot count
  // as a script error.
  plog::SetSink(previous);
  // With whatever the initialisation made (the items it put in the object's container).
  for (s32 i = 0; i < interactive_table.count; ++i) ORV_INTERACTIVE_ReleaseIO(interactive_table.io[i]);
  // The array goes after the objects it points to and before the global is overwritten, which
  // would lose the last pointer to it.
  std::free(interactive_table.io);
  interactive_table = saved;
  // Comes after the saved table is back, so that it applies to the objects that are now current
  // and not to the ones just released.
  ORV_INTERACTIVE_NamesChanged();
  // Script globals are not set aside as the table is. They are dropped here so that values set by
  // one script's initialisation do not reach the next script checked.
  ORV_SCRIPT_FreeGlobals();
  if (said.empty()) return true;
  *error = view.path + ": " + said;
  // The message is written on failure alone; on success the caller's string stays as it was.
  return false;
}

}  // namespace

// Takes the model without folder prefix or extension and adds both: "items\\misc\\key\\key" gives
// a path ending in "interactive\\items\\misc\\key\\key.osl", beside the model. The trap scripts
// are built through it too, so a change of the path rule here moves them as well.
SAMPLE_SCRIPT SAMPLE_MakeScript(const std::string& model, const std::vector<s32>& handlers, const std::string& text) {
  SAMPLE_SCRIPT script;
  script.path = "graph\\obj3d\\interactive\\" + model + ".osl";
  // Copies byte for byte, with no change of encoding and no terminating zero. Where char is
  // signed, the prefix 0xA7 is -89 in the string and becomes 167 again as u8.
  script.bytes.assign(text.begin(), text.end());
  script.handlers = handlers;
  return script;
}

std::vector<SAMPLE_SCRIPT> SAMPLE_BuildScripts() {
  std::vector<SAMPLE_SCRIPT> out;
  // The text turns into a std::string at this call, which ends at the first zero byte, so a script
  // in the table cannot contain one. Nothing is checked here; that is left to SAMPLE_CheckScript.
  for (const SCRIPT_SOURCE& s : kScripts) out.push_back(SAMPLE_MakeScript(s.model, s.handlers, s.text));
  return out;
}

// Works from cheap to costly: the final line feed, then whether the word reader gets through the
// text, then the handlers, and only if all that held, a real run of the initialisation. The error
// string receives the first failure found.
bool SAMPLE_CheckScript(const SAMPLE_SCRIPT& script, std::string* error) {
  // The test for emptiness has to come first, since back() on an empty vector is undefined.
  if (script.bytes.empty() || script.bytes.back() != '\n') {
    *error = script.path + ": does not end in a line feed";
    return false;
  }
  SCRIPT_RECORD record{};
  ORV_SCRIPT_FromBytes(&record, reinterpret_cast<const char*>(script.bytes.data()), static_cast<s32>(script.bytes.size()));
  bool ok = true;
  char word[SCRIPT_WORD_SIZE];
  // The loop ends with a negative pos, so last keeps the position after the final word that could
  // be read. If not even one word is read it stays 0 and the scan below covers the whole text.
  s32 pos = 0, last = 0;
  while ((pos = ORV_SCRIPT_GetNextWord(&record, pos, word, SCRIPT_NO_SUBSTITUTION)) >= 0) last = pos;
  for (s32 i = last; i < record.size; ++i) {
    // Blanks and control characters up to 32 may remain after the last word, such as the closing
    // line feed, which is 10. Anything above means the reader gave up early. Without the cast a
    // prefix byte like 0xA7 could be negative as a char and pass for a blank.
    if (static_cast<u8>(record.text[i]) > 32) {
      *error = script.path + ": the word reader stops at byte " + std::to_string(last);
      ok = false;
      break;
    }
  }
  for (s32 event : script.handlers) {
    const s32 at = ORV_SCRIPT_GetEventPosition(&record, event);
    // Steps over the event's name, so that the next word read is the one that should open the
    // block. For a missing handler this value is meaningless, and the next line then leaves it
    // unused.
    const s32 name_end = at + static_cast<s32>(std::strlen(SCRIPT_EVENT_NAMES[event]));
    const s32 after = at < 0 ? -1 : ORV_SCRIPT_GetNextWord(&record, name_end, word, SCRIPT_NO_SUBSTITUTION);
    // A negative position is tested before the word is compared, because the buffer may still hold
    // the "{" read for the previous handler and would match wrongly. Testing ok first keeps the
    // earliest message when several handlers are missing or the word reader has already failed.
    if (ok && (after < 0 || std::strcmp(word, "{") != 0)) {
      *error = script.path + ": no handler " + SCRIPT_EVENT_NAMES[event];
      ok = false;
    }
  }
  // Both outcomes pass through here, so the record is released once. The run below does not need
  // it: it loads the text afresh into its own object.
  ORV_SCRIPT_Release(&record);
  return ok && RunsItsInitialisation({script.path, reinterpret_cast<const char*>(script.bytes.data()),
                                      static_cast<s32>(script.bytes.size())},
                                     error);
}

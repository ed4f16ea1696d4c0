// The staging commands: a camera object's focal length, smoothing and aim offset; the scripted
// camera's activation and its release; the conversation's participants; a cinematic prepared
// only when its file exists, played and killed; the shake, the fade and the atmosphere; the
// interface's notes, book, display, markers and endings through the objects' hooks.
#include <gtest/gtest.h>

#include "engine/render/level_renderer.h"

#include <string>
#include <vector>

#include "app/base/game_clock.h"
#include "app/sound/speech.h"
#include "engine/render/atmosphere.h"
#include "game/objects/object_services.h"
#include "game/objects/scripts/commands/script_staging.h"
#include "tests/game/objects/game_dir_fixture.h"
#include "tests/game/objects/scripts/script_fixture.h"

namespace {

// What the hooks were asked, in order, as text.
std::vector<std::string> g_calls;
// The faked note state. The open and close hooks change it, so a second NOTE in the same script
// meets the note that the first one opened.
bool g_note_open = false;

void Record(const std::string& call) { g_calls.push_back(call); }

// Replaces the objects' hooks with ones that write each request down as text, so a test compares a
// list of calls instead of needing a renderer or an interface. The camera, cinematic, conversation
// and atmosphere states are globals and are reset both before and after a test.
class StagingCommands : public WithGameDir<ScriptTest> {
 protected:
  void SetUp() override {
    WithGameDir<ScriptTest>::SetUp();
    g_calls.clear();
    g_note_open = false;
    camera_control = CAMERA_CONTROL{};
    prepared_cinematic = PREPARED_CINEMATIC{};
    // -1 stands for no camera; 0 would be a valid slot.
    script_requests.script_camera = -1;
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    DesiredAtmosphere = ATMOSPHERE_STATE{};
    OBJECTS_HOOKS& h = ORV_OBJECTS_Hooks();
    h.play_cinematic = [](const char* name, bool preload) {
      Record(std::string("play ") + name + (preload ? " preload" : ""));
    };
    h.stop_cinematic = [] { Record("stop"); };
    h.set_cinemascope = [](bool on, bool slide) {
      Record(std::string("cinemascope ") + (on ? "on" : "off") + (slide ? " slide" : ""));
    };
    h.add_screen_shake = [](float i, s32 d, float p, s32 f) {
      Record("shake " + std::to_string(int(i)) + " " + std::to_string(d) + " " + std::to_string(int(p)) + " " +
             std::to_string(f));
    };
    // The colour is written as its three parts times ten, run together: 1, 0.5 and 0 give 10, 5
    // and 0, hence "1050".
    h.start_world_fade = [](s32 dir, float d, const float* c) {
      Record("fade " + std::to_string(dir) + " " + std::to_string(int(d)) + " " + std::to_string(int(c[0] * 10)) +
             std::to_string(int(c[1] * 10)) + std::to_string(int(c[2] * 10)));
    };
    h.set_interface_visible = [](bool show, bool slide) {
      Record(std::string(show ? "show" : "hide") + (slide ? " slide" : ""));
    };
    h.note_open = [] { return g_note_open; };
    h.open_note = [](s32 kind, const char* key) {
      g_note_open = true;
      Record("note " + std::to_string(kind) + " " + key);
    };
    h.close_note = [] {
      g_note_open = false;
      Record("close note");
    };
    h.book_open_close = [](s32 open, s32 page) { Record("book " + std::to_string(open) + " " + std::to_string(page)); };
    h.set_map_marker = [](float x, float y, s32 level, const char* name) {
      Record("marker " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(level) + " " +
             name);
    };
    h.remove_map_marker = [](const char* name) { Record(std::string("unmark ") + name); };
    h.return_to_main_menu = [] { Record("main menu"); };
    h.end_game = [] { Record("end game"); };
  }
  void TearDown() override {
    camera_control = CAMERA_CONTROL{};
    prepared_cinematic = PREPARED_CINEMATIC{};
    script_requests.script_camera = -1;
    ORV_SPEECH_Conversation = SPEECH_CONVERSATION{};
    DesiredAtmosphere = ATMOSPHERE_STATE{};
    // CINE PLAY holds the game clock, and the hold would otherwise carry over into the next test.
    ORV_TIME_Resume();
    WithGameDir<ScriptTest>::TearDown();
  }
  // Runs the lines as the object's ON CHAT and answers what the hooks were asked.
  std::vector<std::string> Run(IO_RECORD* io, const std::string& body) {
    // Starting from an empty list means the answer holds just what this body asked for, while
    // object and global state carries over between runs.
    g_calls.clear();
    SetText(&io->class_script, "ON CHAT {\n" + body + "\n ACCEPT\n}\n");
    EXPECT_EQ(Chat(io), 1);
    return g_calls;
  }
  IO_RECORD* Camera() {
    return Make("graph\\obj3d\\interactive\\system\\camera\\camera.teo", 1, IO_CAMERA);
  }
};

using Calls = std::vector<std::string>;

TEST_F(StagingCommands, ACameraObjectsFocalLengthStaysWithin100And800) {
  IO_RECORD* camera = Camera();
  CAMERA_STATE& cam = IO_Camera(camera)->cam;
  const struct {
    const char* value;
    float focal;
  } kCases[] = {{"50", 100}, {"350", 350}, {"2000", 800}};
  // 50 is raised to 100, 2000 is lowered to 800, and 350 lies between the limits and is kept.
  for (const auto& c : kCases) {
    Run(camera, std::string("CAMERAFOCAL ") + c.value);
    EXPECT_FLOAT_EQ(cam.transform.focal, c.focal) << c.value;
  }
  Run(camera, "CAMERASMOOTHING 250\n CAMERATRANSLATETARGET 1 -2 30");
  EXPECT_FLOAT_EQ(cam.smoothing, 250);
  EXPECT_FLOAT_EQ(cam.target_offset.y, -2);
  EXPECT_FLOAT_EQ(cam.target_offset.z, 30);

  // An object that is no camera reads the values and changes nothing.
  IO_RECORD* box = ChatScript("CAMERAFOCAL 50\n SET #after 1");
  // `#after` is set only if CAMERAFOCAL has taken its 50 even though the object has no camera data
  // to put it in.
  ASSERT_EQ(Chat(box), 1);
  EXPECT_EQ(Global("#after"), 1);
}

TEST_F(StagingCommands, ACameraObjectTakesTheViewUntilNoneOrItsRelease) {
  IO_RECORD* camera = Camera();
  // The ident makes the object answer to the name camera_0003 used below.
  ORV_INTERACTIVE_SetIdent(camera, 3);
  IO_RECORD* box = WithScript("");
  // The renderer's slice cycle restarts: with this frame for a name, with the next for NONE.
  frame_slice = 3;
  // SELF is the box, so the view isn't taken, yet the slice cycle restarts all the same.
  Run(box, "CAMERAACTIVATE SELF");  // no camera: nothing changes
  EXPECT_EQ(camera_control.flags, 0);
  EXPECT_EQ(frame_slice, 0);
  // Moved off 0 again so that the next restart is visible too.
  frame_slice = 3;
  Run(box, "CAMERAACTIVATE camera_0003");
  EXPECT_EQ(camera_control.flags, CAMERA_CONTROL_SCRIPTED);
  EXPECT_EQ(camera_control.camera, camera);
  EXPECT_EQ(camera_control.data, IO_Camera(camera));
  EXPECT_EQ(frame_slice, 0);
  Run(box, "CAMERAACTIVATE NONE");
  EXPECT_EQ(camera_control.flags, 0);
  EXPECT_EQ(frame_slice, -1);
  frame_slice = 0;

  Run(box, "CAMERAACTIVATE camera_0003");
  // CAMERAACTIVATE and CAMERACONTROL record the camera in two separate places. Both are filled
  // here, so that the release has both to clear.
  Run(camera, "CAMERACONTROL ON");
  EXPECT_EQ(script_requests.script_camera, Slot(camera));
  ORV_INTERACTIVE_ReleaseIO(camera);
  EXPECT_EQ(camera_control.camera, nullptr) << "a released camera leaves the control";
  EXPECT_EQ(camera_control.flags, 0);
  EXPECT_EQ(script_requests.script_camera, -1);
}

TEST_F(StagingCommands, AConversationTakesAsManyNamesAsItsHighestDigit) {
  IO_RECORD* a = WithScript("", IO_FIX, "", "graph\\obj3d\\interactive\\fix_inter\\box\\box.teo", 7);
  IO_RECORD* b = WithScript("", IO_FIX, "", "graph\\obj3d\\interactive\\fix_inter\\box\\box.teo", 8);
  // The highest digit in `-12` is 2, so two names are read, in order: box_0008 becomes actor 0 and
  // SELF actor 1. SET is then run as a command and isn't taken for a third name.
  Run(a, "CONVERSATION -12 ON box_0008 SELF\n SET #after 1");
  const SPEECH_CONVERSATION& c = ORV_SPEECH_Conversation;
  EXPECT_TRUE(c.active);
  ASSERT_EQ(c.actor_count, 2);
  EXPECT_EQ(c.actors[0], Slot(b));
  EXPECT_EQ(c.actors[1], Slot(a));
  EXPECT_EQ(Global("#after"), 1);
  Run(a, "CONVERSATION on");  // compared exactly: lower case switches it off
  EXPECT_FALSE(c.active);
}

TEST_F(StagingCommands, ACinematicIsPreparedOnlyWhenItsFileExistsThenPlayedOrKilled) {
  dir_.Put("graph/interface/illustrations/intro.cin", "x");
  // The file was added behind the file system's back, so its cache must be dropped for the file to
  // be found.
  platform::fs::InvalidateCache();
  IO_RECORD* io = WithScript("");
  // A name that isn't found leaves nothing prepared, so the PLAY after it asks for nothing and
  // doesn't hold the clock.
  EXPECT_EQ(Run(io, "CINE missing\n CINE PLAY"), Calls{}) << "no file, nothing prepared or played";
  EXPECT_FALSE(GameClock.held);
  EXPECT_EQ(Run(io, "CINE ..\\..\\intro\n CINE PLAY"), Calls{}) << "the name stays below the folder";
  // The command adds the extension itself, and `-p` is passed on as the preload flag when PLAY
  // comes.
  EXPECT_EQ(Run(io, "CINE -p intro\n CINE PLAY"), Calls{"play intro.cin preload"});
  EXPECT_TRUE(GameClock.held) << "PLAY holds the game clock";
  // PLAY left the cinematic prepared, so without KILL clearing it a second play would follow the
  // stop.
  EXPECT_EQ(Run(io, "CINE KILL\n CINE PLAY"), Calls{"stop"}) << "KILL clears the prepared one";
  EXPECT_TRUE(prepared_cinematic.name.empty());
}

TEST_F(StagingCommands, ShakeFadeBordersAndAtmosphere) {
  IO_RECORD* io = WithScript("");
  // QUAKE cuts its duration, 1000.7 to 1000, while WORLDFADE rounds, 499.6 to 500. OUT is
  // direction -1 and takes a colour; IN is 1, takes none and passes black.
  EXPECT_EQ(Run(io, "QUAKE 300 1000.7 50\n WORLDFADE OUT 499.6 1 0.5 0\n WORLDFADE IN 300\n"
                    "CINEMASCOPE -s ON\n CINEMASCOPE OFF"),
            (Calls{"shake 300 1000 50 1", "fade -1 500 1050", "fade 1 300 000", "cinemascope on slide",
                   "cinemascope off"}));
  // The wanted parts add up: the ZCLIP line keeps the colour flag set by the RGB line before it.
  Run(io, "ZONEPARAM -x RGB 0.25 0.5 1\n ZONEPARAM ZCLIP 2000");
  EXPECT_EQ(DesiredAtmosphere.flags, ATMOSPHERE_WANT_COLOUR | ATMOSPHERE_WANT_DEPTH);
  EXPECT_FLOAT_EQ(DesiredAtmosphere.fog_colour[1], 0.5f);
  EXPECT_FLOAT_EQ(DesiredAtmosphere.clip_depth, 2000);
}

TEST_F(StagingCommands, TheInterfaceCommands) {
  IO_RECORD* io = WithScript("");
  // Rows worth knowing: `-ae` opens page 1 but `-a` alone page 2, so E wins over A. CLOSE is
  // passed as 2 with page 0. A marker's level is rounded, 2.6 to 3, and `remove` and `-r` ask for
  // the same thing. An unknown PLAYERINTERFACE word and GMODE reach no hook.
  const struct {
    const char* lines;
    Calls calls;
  } kCases[] = {
      {"NOTE NOTICE [note_key]", {"note 3 [note_key]"}},
      // A note open: NOTICE closes it and opens nothing.
      {"NOTE NOTICE [note_key]\n NOTE NOTICE [other]", {"note 3 [note_key]", "close note"}},
      {"NOTE SCROLL [x]", {"note 0 [x]"}},
      {"BOOK -m OPEN", {"book 1 3"}},
      {"BOOK -ae OPEN\n BOOK CLOSE\n BOOK -a OPEN", {"book 1 1", "book 2 0", "book 1 2"}},
      {"PLAYERINTERFACE -s HIDE\n PLAYERINTERFACE SHOW\n PLAYERINTERFACE ELSEWHERE", {"hide slide", "show"}},
      {"MAPMARKER 10 20 2.6 camp\n MAPMARKER remove camp\n MAPMARKER -r well", {"marker 10 20 3 camp", "unmark camp", "unmark well"}},
      {"GMODE anything\n ENDINTRO\n ENDGAME", {"main menu", "end game"}},
  };
  for (const auto& c : kCases) {
    // The first row leaves its note open. Without this reset, the next row's first NOTICE would
    // close that note instead of opening its own.
    g_note_open = false;
    EXPECT_EQ(Run(io, c.lines), c.calls) << c.lines;
  }
}

}  // namespace

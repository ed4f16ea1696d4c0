#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sound/sound_layer.h"
#include "app/sys/paths.h"
#include "engine/animation/animation.h"
#include "engine/objects/object.h"
#include "platform/fs/fs.h"
#include "platform/seltik/formats.h"
#include "platform/seltik/loopback.h"
#include "app/interactive/interactive_table.h"
#include "app/math/camera.h"
#include "tests/support/engine_part.h"
#include "tests/support/temp_dir.h"

namespace {
// An animation in memory: keys at the given times (ms), samples and flags per key.
struct Fixture {
  HVAnim* anim = new HVAnim();
  ANIM_CACHE_SLOT slot;
  explicit Fixture(std::vector<float> times, float length) {
    anim->anim_time = length;
    anim->nb_key_frames = static_cast<s32>(times.size());
    anim->frames.resize(times.size());
    for (size_t i = 0; i < times.size(); i++) anim->frames[i].time = times[i];
    slot.path[0] = 'A';
    slot.anims = {anim};
    slot.sizes = {0};
    slot.alt_nb = 1;
  }
  ~Fixture() { delete anim; }
};

// A fake interactive object: a character's engine part, with what the characters' hooks
// answer for it.
struct FakeIO : IO_ENGINE_PART {
  const ANIM_CACHE_SLOT* walk = nullptr;
  int steps = 0;
  FakeIO() {
    object_flags = IO_NPC;
    speed_factor = 1;
  }
};
FakeIO* F(IO_RECORD* io) { return static_cast<FakeIO*>(IO_Engine(io)); }

class Layers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_table_ = interactive_table;
    interactive_table = {};
    ANIMATION_HOOKS& h = HOLVA_AnimationHooks();
    h.always_loops = [](IO_RECORD* io, const ANIM_CACHE_SLOT* s) { return s == F(io)->walk; };
    h.step_sound = [](IO_RECORD* io) { F(io)->steps++; };
  }
  void TearDown() override {
    interactive_table = saved_table_;
    if (saved_camera_) active_camera = saved_camera_;
    HOLVA_AnimationHooks() = ANIMATION_HOOKS{};
    ORV_SOUND_Shutdown();
    if (sound_started_) {
      KREPA_RootDirectory = saved_root_;
      KREPA_SetBuildConfiguration(saved_game_);
      PAK_ResetLookup();
    }
  }
  IO_RECORD* io() { return orv_test::AsRecord(&obj_); }
  // The object becomes the player: the one in slot 0 of the object table.
  void MakePlayer() {
    player_slot_[0] = io();
    interactive_table = {1, player_slot_};
  }
  // The sound layer on the loopback output in the editing configuration, over a game folder
  // holding three loose samples; answers their identifiers.
  std::vector<s32> StartSound() {
    // The object's samples play where it stands: the camera, and the listener, stand there too.
    camera_ = HOLVA_DefaultCamera();
    camera_.transform.pos = obj_.position;
    saved_camera_ = active_camera;
    active_camera = &camera_;
    SELTIK::sklLoopbackTakeClock();
    sound_started_ = true;
    saved_game_ = KREPA_IsGameConfiguration();
    KREPA_SetBuildConfiguration(false);
    SELTIK::WaveData w;
    w.frequency = 22050, w.channels = 1, w.bits = 16;
    w.pcm.assign(22050 * 2 * 2, 0x10);  // two seconds
    std::vector<u8> wave;
    SELTIK::WriteWave(w, &wave);
    for (const char* name : {"sfx/first.wav", "sfx/second.wav", "sfx/third.wav"})
      dir_.Put(name, std::string(wave.begin(), wave.end()));
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    platform::fs::InvalidateCache();
    EXPECT_EQ(ORV_SOUND_Startup(nullptr), 0);
    return {ORV_SOUND_LoadSample("first"), ORV_SOUND_LoadSample("second"), ORV_SOUND_LoadSample("third")};
  }
  HV3DOBJ mesh_;
  FakeIO obj_;
  IO_RECORD* player_slot_[1] = {};
  INTERACTIVE_TABLE saved_table_;
  CAMERA_STATE camera_{};
  CAMERA_STATE* saved_camera_ = nullptr;
  orv_test::TempDir dir_{"orv_layers"};
  std::string saved_root_;
  bool sound_started_ = false, saved_game_ = true;
};

TEST_F(Layers, AnAnimationEndsHeldAtItsLengthOrHandsOverToTheQueuedOne) {
  Fixture one({0, 500, 1000}, 1000), two({0, 1000}, 1000);
  ANIM_LAYER l;
  HOLVA_SetLayerAnimation(&l, &one.slot);
  HOLVA_AdvanceLayer(&mesh_, &l, 1200, nullptr);
  EXPECT_EQ(l.ctime, 1000);
  EXPECT_TRUE(l.flags & ANIM_ENDED);
  l.next_anim = &two.slot;  // without an object the queue is not taken
  HOLVA_AdvanceLayer(&mesh_, &l, 100, nullptr);
  EXPECT_EQ(l.cur_anim, &one.slot);

  ANIM_LAYER& m = obj_.layers[0];
  HOLVA_SetLayerAnimation(&m, &one.slot);
  m.next_anim = &two.slot;
  m.next_flags = ANIM_LOOP | ANIM_ENDED;
  obj_.move = obj_.previous_move = HOLVA_VEC3{1, 2, 3};
  HOLVA_AdvanceLayer(&mesh_, &m, 1200, io());
  EXPECT_EQ(m.cur_anim, &two.slot);
  EXPECT_EQ(m.next_anim, nullptr);
  EXPECT_EQ(m.ctime, 200);
  EXPECT_EQ(m.flags, ANIM_LOOP);
  // The ending animation was the character's layer 0: its movement is cleared.
  EXPECT_EQ(obj_.move.x, 0.0f);
  EXPECT_EQ(obj_.previous_move.z, 0.0f);
  EXPECT_EQ(obj_.anim_stamp, 1u);  // never stamped before: the stamp becomes 1
}

TEST_F(Layers, ALoopReachesItsLengthAndWraps) {
  Fixture a({0, 500, 1000}, 1000);
  ANIM_LAYER l;
  HOLVA_SetLayerAnimation(&l, &a.slot);
  l.flags |= ANIM_LOOP;
  std::vector<s32> times;
  for (int i = 0; i < 8; i++) {
    HOLVA_AdvanceLayer(&mesh_, &l, 200, nullptr);
    times.push_back(l.ctime);
  }
  EXPECT_EQ(times, (std::vector<s32>{200, 400, 600, 800, 1000, 200, 400, 600}));
}

TEST_F(Layers, WalksLoopOnlyOnAnObject) {
  Fixture walk({0, 1000}, 1000);
  obj_.walk = &walk.slot;
  ANIM_LAYER alone;
  HOLVA_SetLayerAnimation(&alone, &walk.slot);
  HOLVA_AdvanceLayer(&mesh_, &alone, 1100, nullptr);
  EXPECT_TRUE(alone.flags & ANIM_ENDED);
  ANIM_LAYER& l = obj_.layers[0];
  HOLVA_SetLayerAnimation(&l, &walk.slot);
  HOLVA_AdvanceLayer(&mesh_, &l, 1100, io());
  EXPECT_FALSE(l.flags & ANIM_ENDED);
  EXPECT_EQ(l.ctime, 100);
}

TEST_F(Layers, FrameSearchBlendAndEqualKeyTimes) {
  Fixture a({0, 400, 1000}, 1000);
  ANIM_LAYER l;
  HOLVA_SetLayerAnimation(&l, &a.slot);
  HOLVA_AdvanceLayer(&mesh_, &l, 100, nullptr);
  EXPECT_EQ(l.fr, 0);
  EXPECT_FLOAT_EQ(l.pour, 0.25f);
  HOLVA_AdvanceLayer(&mesh_, &l, 600, nullptr);
  EXPECT_EQ(l.fr, 1);
  EXPECT_FLOAT_EQ(l.pour, 0.5f);
  l.flags |= ANIM_BACKWARDS;  // play position 1000 - 700
  HOLVA_AdvanceLayer(&mesh_, &l, 0, nullptr);
  EXPECT_EQ(l.fr, 0);
  EXPECT_FLOAT_EQ(l.pour, 0.75f);

  Fixture same({0, 0, 1000}, 1000);
  ANIM_LAYER s;
  HOLVA_SetLayerAnimation(&s, &same.slot);
  HOLVA_AdvanceLayer(&mesh_, &s, 300, nullptr);
  EXPECT_EQ(s.fr, 1);  // key-frame count - 2
  EXPECT_FLOAT_EQ(s.pour, 1);
}

// The key frames' samples play through the sound layer: what plays is what the sound layer
// was asked for (each sample is stopped again once seen).
TEST_F(Layers, SkippedKeysPlayTheirSamplesAndFootsteps) {
  const std::vector<s32> samples = StartSound();
  for (s32 s : samples) ASSERT_NE(s, -1);
  auto played = [&samples] {
    std::vector<s32> now;
    for (s32 s : samples)
      if (ORV_SOUND_IsSamplePlaying(s)) {
        now.push_back(s);
        ORV_SOUND_StopSample(s);
      }
    return now;
  };
  Fixture a({0, 100, 200, 300, 400, 500, 600}, 600);
  for (int k : {3, 4, 5}) a.anim->frames[k].flag = ANIM_FOOTSTEP_FLAG;
  a.anim->frames[3].sample = samples[0];
  a.anim->frames[5].sample = samples[1];
  ANIM_LAYER& l = obj_.layers[0];
  HOLVA_SetLayerAnimation(&l, &a.slot);
  HOLVA_AdvanceLayer(&mesh_, &l, 250, io());  // key 2: first event of the start
  EXPECT_EQ(l.lastframe, 2);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(obj_.steps, 0);
  HOLVA_AdvanceLayer(&mesh_, &l, 300, io());  // straight to key 5
  EXPECT_EQ(played(), (std::vector<s32>{samples[0], samples[1]}));
  EXPECT_EQ(obj_.steps, 3);
  HOLVA_AdvanceLayer(&mesh_, &l, 10, io());  // still key 5: nothing again
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(obj_.steps, 3);

  // The player makes no footsteps; a paused layer fires nothing and keeps its place.
  MakePlayer();
  a.anim->frames[5].sample = samples[2];
  HOLVA_ResetLayerAnimation(&l);
  HOLVA_AdvanceLayer(&mesh_, &l, 550, io());
  EXPECT_EQ(obj_.steps, 3);
  EXPECT_EQ(played(), std::vector<s32>{samples[2]});  // key 5's sample plays from a fresh start
  l.flags |= ANIM_PAUSED;
  const s32 t = l.ctime, f = l.fr;
  HOLVA_ResetLayerAnimation(&l);  // clears the pause
  l.flags |= ANIM_PAUSED;
  l.ctime = t;
  HOLVA_AdvanceLayer(&mesh_, &l, 100, io());
  EXPECT_EQ(l.ctime, t);
  EXPECT_EQ(l.fr, f);
  EXPECT_TRUE(played().empty());
}

TEST_F(Layers, TheObjectsSpeedScalesTheStepAndCarriesTheFraction) {
  Fixture a({0, 100000}, 100000);
  ANIM_LAYER* l = obj_.layers;
  HOLVA_SetLayerAnimation(&l[0], &a.slot);
  HOLVA_SetLayerAnimation(&l[2], &a.slot);
  HOLVA_AnimateLayers(&mesh_, l, 1000, io());
  EXPECT_EQ(l[0].ctime, 200);  // capped
  EXPECT_EQ(l[2].ctime, 200);  // the object's other playing layers follow
  EXPECT_EQ(l[1].ctime, 0);
  obj_.speed_factor = 0.25f;
  obj_.speed_modifier = 0.25f;  // summed
  std::vector<s32> steps;
  for (int i = 0; i < 3; i++) {
    const s32 before = l[0].ctime;
    HOLVA_AnimateLayers(&mesh_, l, 33, io());
    steps.push_back(l[0].ctime - before);
  }
  EXPECT_EQ(steps, (std::vector<s32>{16, 16, 18}));
  EXPECT_FLOAT_EQ(obj_.anim_time_carry, -0.5f);
  obj_.speed_factor = -1;
  obj_.speed_modifier = 0;
  const s32 before = l[0].ctime;
  HOLVA_AnimateLayers(&mesh_, l, 33, io());
  EXPECT_EQ(l[0].ctime, before);
}

TEST_F(Layers, ReleasingASlotClearsTheLayersThatUseIt) {
  Fixture a({0, 1000}, 1000), b({0, 1000}, 1000);
  obj_.animations[0] = &b.slot;
  obj_.animations[1] = &a.slot;
  a.slot.locks = 2;
  HOLVA_SetLayerAnimation(&obj_.layers[0], &a.slot);
  obj_.layers[0].ctime = 50;
  HOLVA_SetLayerAnimation(&obj_.layers[2], &b.slot);
  obj_.layers[2].next_anim = &a.slot;
  HOLVA_ReleaseObjectAnim(io(), 1);
  EXPECT_EQ(obj_.layers[0].cur_anim, nullptr);
  EXPECT_EQ(obj_.layers[0].ctime, 0);
  EXPECT_EQ(obj_.layers[2].cur_anim, &b.slot);
  EXPECT_EQ(obj_.layers[2].next_anim, nullptr);
  EXPECT_EQ(a.slot.locks, 1);
  EXPECT_EQ(obj_.animations[1], nullptr);
  EXPECT_EQ(obj_.animations[0], &b.slot);

  obj_.anim_changed = 0;
  HOLVA_StampActiveAnimation(io());
  EXPECT_EQ(obj_.anim_changed, 1);
}
}  // namespace

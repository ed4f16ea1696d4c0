/*
 * Writes small animations with the authoring tool, reads them back through PraxaToHolva, then
 * exercises the shared animation cache on files of the same kind. The reader cases work on byte
 * buffers in memory, some of them patched or cut short. The cache cases put files into a temporary
 * game folder and load them by path. The cache is one global table, so the fixture empties it
 * before a case and frees its contents afterwards. A slot whose path starts with a zero character
 * is free, and the lock count decides whether a sweep for unused animations releases it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/interactive/interactive_table.h"
#include "app/sys/paths.h"
#include "engine/animation/animation.h"
#include "platform/base/le.h"
#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/random/random.h"
#include "tests/support/engine_part.h"
#include "tests/support/temp_dir.h"
#include "tools/authoring/authoring.h"

namespace {
// Lets a unique_ptr release a record through HOLVA_FreeAnimation, so a failed assertion that
// leaves a test early still frees it.
struct Free {
  void operator()(HVAnim* a) const { HOLVA_FreeAnimation(a); }
};
using Anim = std::unique_ptr<HVAnim, Free>;

// Two groups over four keys; key 1 carries no root translation, key 2 no rotation.
authoring::Animation Walk() {
  authoring::Animation a;
  a.frames = 48;
  a.groups = 2;
  for (int k = 0; k < 4; k++) {
    authoring::Key key;
    // Keys stand 12 frames apart. The 48 frames are read as 2000 ms, or 24 frames a second, so key
    // 2 at frame 24 lies at 1000 ms.
    key.frame = k * 12;
    key.flags = k == 2 ? 9 : 0;
    key.translation[0] = 10.0f * k;
    key.rotation[2] = 0.1f * k;
    key.rotation[3] = 1;
    key.groups.resize(2);
    key.groups[1].translation[1] = static_cast<float>(k);  // group 0 never moves
    a.keys.push_back(key);
  }
  a.keys[1].translation_present = 0;
  a.keys[2].rotation_present = 2;  // not exactly 1: no block in the file
  a.keys[3].morph = true;
  return a;
}

// The caller owns the record, hence the Anim wrapper around the calls; a refused file gives null.
HVAnim* Read(const std::vector<u8>& b) { return PraxaToHolva(b.data(), b.size(), "TEST.PXA"); }

TEST(PxaReader, BothVersionsGiveTheSameRecord) {
  Anim a(Read(authoring::WritePxa(Walk(), 2014))), b(Read(authoring::WritePxa(Walk(), 2015)));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  for (const HVAnim* x : {a.get(), b.get()}) {
    EXPECT_FLOAT_EQ(x->anim_time, 2000);
    EXPECT_EQ(x->nb_groups, 2);
    ASSERT_EQ(x->nb_key_frames, 4);
    EXPECT_FLOAT_EQ(x->frames[2].time, 1000);
    EXPECT_EQ(x->frames[2].flag, 9);
    EXPECT_EQ(x->frames[2].sample, -1);
    // Missing values come from the neighbours by time: key 1 lies halfway in x.
    EXPECT_FLOAT_EQ(x->frames[1].translate.x, 10);
    // Key 2 has no rotation block, so its z comes from keys 1 and 3: halfway between 0.1 and 0.3
    // is 0.2.
    EXPECT_FLOAT_EQ(x->frames[2].quat.z, 0.2f);
    EXPECT_EQ(x->frames[1].f_translate, 1);
    // Group values lie key after key: key 3 times 2 groups, plus group 1, is index 7.
    EXPECT_FLOAT_EQ(x->groups[3 * 2 + 1].translate.y, 3);
    EXPECT_EQ(x->voidgroups, (std::vector<u8>{1, 0}));
  }
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(a->frames[k].translate.x, b->frames[k].translate.x);
    EXPECT_EQ(a->frames[k].quat.w, b->frames[k].quat.w);
  }
}

TEST(PxaReader, EdgeCasesOfLengthsAndVoidGroups) {
  authoring::Animation empty;
  empty.frames = 0;
  empty.groups = 3;
  Anim e(Read(authoring::WritePxa(empty, 2015)));
  ASSERT_TRUE(e);
  // A length of zero frames is read as 1 ms, not 0. With no keys at all, nothing moves and the
  // three groups count as void.
  EXPECT_FLOAT_EQ(e->anim_time, 1);
  EXPECT_EQ(e->voidgroups, (std::vector<u8>{1, 1, 1}));

  authoring::Animation w = Walk();
  w.keys[2].groups[0].zoom[2] = 0.5f;  // once is enough to move
  w.keys[0].translation_present = 0;   // before the first key that carries one
  w.keys[3].translation_present = 0;   // and after the last
  Anim z(Read(authoring::WritePxa(w, 2015)));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->voidgroups[0], 0);
  // Walk already leaves key 1 without a translation, so key 2 alone carries one here. Keys 0 and 3
  // have no neighbour on one side and read as 0; key 3 takes neither its authored 30 nor the 20 of
  // key 2.
  EXPECT_FLOAT_EQ(z->frames[0].translate.x, 0);
  EXPECT_FLOAT_EQ(z->frames[3].translate.x, 0);
}

TEST(PxaReader, DamagedAndOldFilesAreRefused) {
  authoring::Animation w = Walk();
  w.keys[1].sample = "footstep";
  w.keys[1].sample_data = std::vector<u8>(40, 7);
  const std::vector<u8> good = authoring::WritePxa(w, 2015);
  ASSERT_TRUE(Anim(Read(good)));
  // The cuts fall inside the header, right where the keys begin, within key 0 (bytes 292 to 727)
  // and just before the end.
  for (size_t cut : {size_t{100}, size_t{292}, size_t{600}, good.size() - 5}) {
    std::vector<u8> b(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(Anim(Read(b))) << cut;
  }
  struct Case {
    const char* what;
    size_t at;
    u32 value;
  } cases[] = {{"version", 20, 2013}, {"groups", 284, 0x7fffffff}, {"keys", 288, 100000}, {"negative keys", 288, 0xffffffff}};
  // Every case damages one 32-bit field of a fresh copy, so a refusal can only come from that
  // field. 2013 is one below the older version accepted above, and 0xffffffff is -1 when read as
  // signed.
  for (const Case& c : cases) {
    std::vector<u8> b = good;
    le::put32(b.data() + c.at, c.value);
    EXPECT_FALSE(Anim(Read(b))) << c.what;
  }
  // The sample's data size points past the end.
  const size_t sound = 292 + (288 + 12 + 24 + 2 * 52 + 8) + 288 + 24 + 2 * 52;  // key 1 marker
  std::vector<u8> b = good;
  // Key 0 takes 436 bytes and key 1 has 416 before its marker, being without the 12 bytes of
  // translation, so the marker is at 292 + 436 + 416 = 1144. Reading 0 there first guards the sum:
  // if the layout changed, the write below could hit another field and the refusal would prove
  // nothing.
  ASSERT_EQ(le::get32(b.data() + sound), 0u);
  le::put32(b.data() + sound + 4 + 256, 0x7ffffff0);
  EXPECT_FALSE(Anim(Read(b)));
}

// ---- the cache --------------------------------------------------------------------------
class AnimCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game directory has to be set first, because the root path is derived from it.
    platform::fs::SetGameDirectory(dir_.path().string());
    saved_root_ = KREPA_RootDirectory;
    KREPA_RootDirectory = PathStandardize(platform::fs::CurrentDirectoryGamePath());
    HOLVA_ClearAnimationCache();
  }
  void TearDown() override {
    HOLVA_FreeAllAnimations();
    KREPA_RootDirectory = saved_root_;
  }
  // Writes Walk as a file and returns the path to load it by. The x of the last key serves as a
  // mark: HOLVA_GetLastFrameTranslation reads it back and so tells which file an alternative came
  // from.
  std::string Put(const std::string& name, float x = 0) {
    authoring::Animation a = Walk();
    a.keys[3].translation[0] = x;
    dir_.Write("GRAPH/ANIM/" + name, authoring::WritePxa(a, 2015));
    return KREPA_RootDirectory + "GRAPH\\ANIM\\" + name;
  }
  orv_test::TempDir dir_{"orv_anim"};
  std::string saved_root_;
};

TEST_F(AnimCache, OnePathOneSlotWithLocksAndNumberedAlternatives) {
  const std::string wait = Put("WAIT.pxa", 1);
  Put("WAIT2.pxa", 2);
  Put("WAIT3.pxa", 3);
  Put("WAIT5.pxa", 5);  // not looked for: WAIT4 is missing
  ANIM_CACHE_SLOT* s = HOLVA_LoadAnimation(wait.c_str());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->alt_nb, 3);
  std::string lower = wait;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The lookup ignores case, so the second load finds the same slot and adds a lock instead of a
  // second entry.
  EXPECT_EQ(HOLVA_LoadAnimation(lower.c_str()), s);
  EXPECT_EQ(s->locks, 2);
  HOLVA_VEC3 t;
  HOLVA_GetLastFrameTranslation(s, 2, &t);
  EXPECT_FLOAT_EQ(t.x, 3);
  // t still holds 3 from the call before, so a 0 shows that a bad index overwrites the result.
  HOLVA_GetLastFrameTranslation(s, 3, &t);  // no such alternative
  EXPECT_FLOAT_EQ(t.x, 0);
  std::string text;
  s32 total = 0;
  EXPECT_EQ(HOLVA_DumpAnimationCache(&text, &total), 1);
  // The dump prints one less than alt_nb: 3 alternatives appear as 2.
  EXPECT_NE(text.find("Locks 2 Alt 2"), std::string::npos) << text;
  EXPECT_GT(total, 0);
}

// An animation that is there but refused leaves one line naming it and the reason; a missing
// one (the alternatives are looked for until one is missing) leaves none.
TEST_F(AnimCache, ARefusedAnimationIsNamedInTheLog) {
  const std::string good = Put("WALK.pxa");
  const std::vector<u8> bytes = authoring::WritePxa(Walk(), 2015);
  dir_.Write("GRAPH/ANIM/CUT.pxa", std::vector<u8>(bytes.begin(), bytes.begin() + 100));
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it is taken out again before the first ASSERT, which
  // could return from the test and leave it dangling.
  plog::SetSink([&](plog::Level level, std::string_view text) {
    if (level >= plog::Level::Info) lines.emplace_back(text);
  });
  EXPECT_EQ(HOLVA_LoadAnimation((KREPA_RootDirectory + "GRAPH\\ANIM\\CUT.pxa").c_str()), nullptr);
  const std::vector<std::string> refused = lines;
  lines.clear();
  EXPECT_NE(HOLVA_LoadAnimation(good.c_str()), nullptr);
  EXPECT_EQ(HOLVA_LoadAnimation((KREPA_RootDirectory + "GRAPH\\ANIM\\NONE.pxa").c_str()), nullptr);
  plog::SetSink(nullptr);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("CUT.pxa is refused: "), std::string::npos) << refused[0];
  EXPECT_TRUE(lines.empty()) << lines[0];
}

TEST_F(AnimCache, TheWeightedChoiceAvoidsTheCurrentAlternative) {
  ANIM_CACHE_SLOT s;
  s.path[0] = 'x';
  s.alt_nb = 1;
  // With a single alternative there is nothing to switch to, so 0 is returned even though it is
  // the current one.
  EXPECT_EQ(HOLVA_PickAnimAlternative(&s, 0), 0);
  EXPECT_EQ(HOLVA_PickAnimAlternative(&s, 5), 0);
  s.alt_nb = 3;
  platform::random::Seed(7);
  std::map<s32, int> seen;
  for (int i = 0; i < 3000; i++) seen[HOLVA_PickAnimAlternative(&s, 0)]++;
  EXPECT_EQ(seen.count(0), 0u);
  ASSERT_EQ(seen.size(), 2u);
  // Weights 20 and 15: alternative 1 wins more often than 2.
  EXPECT_GT(seen[1], seen[2]);
  // Of 3000 draws, 15/35 or about 1286 should fall on alternative 2, so 500 leaves a wide margin;
  // the fixed seed keeps the draws repeatable.
  EXPECT_GT(seen[2], 500);
}

TEST_F(AnimCache, LocksDecideWhatIsFreed) {
  ANIM_CACHE_SLOT* a = HOLVA_LoadAnimation(Put("A.pxa").c_str());
  ANIM_CACHE_SLOT* b = HOLVA_LoadAnimation(Put("B.pxa").c_str());
  ASSERT_TRUE(a && b);
  HOLVA_LoadAnimation(a->path);
  HOLVA_UnlockAnimation(a);  // 2 -> 1
  HOLVA_UnlockAnimation(b);
  HOLVA_UnlockAnimation(b);  // stays 0
  EXPECT_EQ(b->locks, 0);
  HOLVA_FreeUnusedAnimations();
  // Both pointers lead into the fixed table, so they can still be read after their slots are
  // freed. The sweep spares a, which has one lock left, and frees b, which has none.
  EXPECT_NE(a->path[0], 0);
  EXPECT_EQ(b->path[0], 0);
  HOLVA_FreeAllAnimations();  // frees locked slots too
  EXPECT_EQ(a->path[0], 0);
  EXPECT_EQ(HOLVA_LoadAnimation((KREPA_RootDirectory + "GRAPH\\ANIM\\NONE.pxa").c_str()), nullptr);
}

TEST_F(AnimCache, AFullTableRefusesTheNextAnimation) {
  const std::string one = Put("ONE.pxa");
  // Every slot used: the table is full.
  for (int i = 0; i < ANIM_CACHE_SLOTS; i++) {
    // A non-empty path marks the slot as used and the lock keeps it from counting as unused.
    ANIM_CACHE_SLOT& s = anim_cache[i];
    std::snprintf(s.path, sizeof s.path, "FILLER%03d.PXA", i);
    s.alt_nb = 1;
    s.locks = 1;
  }
  EXPECT_EQ(HOLVA_LoadAnimation(one.c_str()), nullptr);
  // The first filler is still in place: a full table turns the newcomer away and evicts nothing.
  EXPECT_STREQ(anim_cache[0].path, "FILLER000.PXA");
  HOLVA_ClearAnimationCache();
}

// Reload: the objects' tables and layers are emptied, every slot is loaded again.
TEST_F(AnimCache, ReloadEmptiesTheObjectsAndReloadsEverySlot) {
  ANIM_CACHE_SLOT* a = HOLVA_LoadAnimation(Put("A.pxa").c_str());
  ANIM_CACHE_SLOT* b = HOLVA_LoadAnimation(Put("B.pxa").c_str());
  ASSERT_TRUE(a && b);
  HOLVA_LoadAnimation(b->path);  // two locks
  HOLVA_FreeAnimationSlot(0);    // slot 0 free, b in slot 1
  IO_ENGINE_PART object;
  object.animations[3] = b;
  object.layers[0].cur_anim = b;
  object.layers[0].ctime = 77;
  IO_RECORD* slots[2] = {nullptr, orv_test::AsRecord(&object)};  // empty slots are passed over
  const INTERACTIVE_TABLE saved = interactive_table;
  interactive_table = {2, slots};
  HOLVA_ReloadAllAnimations();
  // The table is put back before the checks, since slots and object are locals of this test.
  interactive_table = saved;
  EXPECT_EQ(object.animations[3], nullptr);
  EXPECT_EQ(object.layers[0].cur_anim, nullptr);
  EXPECT_EQ(object.layers[0].ctime, 0);
  EXPECT_NE(anim_cache[0].path[0], 0);  // b moved down to the free slot
  // Reloading starts the count afresh: b had two locks and comes back with one.
  EXPECT_EQ(anim_cache[0].locks, 1);
  EXPECT_EQ(anim_cache[1].path[0], 0);
}
}  // namespace

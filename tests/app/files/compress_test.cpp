// The compression wrapper: dictionary by size, round trips, failures told apart from
// empty results, the bounded ExplodeInto, and a failing implode never saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/files/compress.h"
#include "app/files/compress_internal.h"
#include "platform/window/msgbox.h"
#include "tests/platform/dcl/dcl_fixtures.h"

namespace {

// Packs data with ImplodeAlloc and unpacks it both ways, through ExplodeAlloc, which allocates the
// result, and ExplodeInto, which fills a buffer of a stated size. The wrapper hands out blocks
// that must be released with free, so the tests hold them in Freed, whose destructor also runs
// when an ASSERT leaves a test early. The last test swaps in a codec that fails on demand and
// counts codec calls and questions in globals, which have to be reset before a scenario counts
// again.
struct Freed {
  // May be null, which free accepts. Do not copy a Freed: both copies would free the same block.
  u8* p;
  ~Freed() { std::free(p); }
};

TEST(Compress, DictionaryFollowsTheInputLengthAndBlocksRoundTrip) {
  const struct {
    size_t length;
    // Expected second byte of the block. The lengths sit on both sides of the two limits: 32768
    // still gives 4 and 32769 gives 5, 131072 still gives 5 and 131073 gives 6.
    u8 code;
  } cases[] = {{1, 4}, {32768, 4}, {32769, 5}, {131072, 5}, {131073, 6}};
  for (const auto& c : cases) {
    const std::vector<u8> data = dcl_fixtures::Text(c.length, c.length);
    size_t packed_size = 0;
    Freed packed{ImplodeAlloc(data.data(), data.size(), &packed_size)};
    ASSERT_NE(packed.p, nullptr);
    // The next check reads byte 1, so a shorter block has to stop the test here.
    ASSERT_GE(packed_size, 2u);
    EXPECT_EQ(packed.p[1], c.code) << c.length;
    size_t n = 0;
    Freed back{ExplodeAlloc(packed.p, packed_size, &n)};
    ASSERT_NE(back.p, nullptr);
    ASSERT_EQ(n, data.size());
    EXPECT_EQ(std::vector<u8>(back.p, back.p + n), data);
    std::vector<u8> into(data.size());
    ASSERT_TRUE(ExplodeInto(packed.p, packed_size, into.data(), into.size(), &n));
    EXPECT_EQ(n, data.size());
    EXPECT_EQ(into, data);
  }
}

TEST(Compress, EmptyInputIsAValidBlockAndAnEmptyResultIsNotAFailure) {
  size_t packed_size = 0;
  Freed packed{ImplodeAlloc(nullptr, 0, &packed_size)};
  ASSERT_NE(packed.p, nullptr);
  EXPECT_GT(packed_size, 0u);
  // Starts at a value the call cannot produce from this block, so the 0 below proves that n was
  // written.
  size_t n = 99;
  Freed back{ExplodeAlloc(packed.p, packed_size, &n)};
  EXPECT_NE(back.p, nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(ExplodeInto(packed.p, packed_size, nullptr, 0, &n));
}

TEST(Compress, DamagedBlocksFail) {
  const std::vector<u8> data = dcl_fixtures::Records(5000, 1);
  size_t packed_size = 0;
  Freed packed{ImplodeAlloc(data.data(), data.size(), &packed_size)};
  ASSERT_NE(packed.p, nullptr);
  size_t n = 99;
  // Truncated, bad header, nothing.
  EXPECT_EQ(ExplodeAlloc(packed.p, packed_size / 2, &n), nullptr);
  EXPECT_EQ(n, 0u);
  std::vector<u8> bad(packed.p, packed.p + packed_size);
  // Byte 1 is the dictionary code, which the first test sees as 4, 5 or 6; 9 makes the header
  // invalid while the rest of the block stays intact.
  bad[1] = 9;
  n = 99;
  EXPECT_EQ(ExplodeAlloc(bad.data(), bad.size(), &n), nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(ExplodeAlloc(nullptr, 0, &n), nullptr);

  // One byte more than the data, so the call that claims data.size() + 1 bytes still describes
  // real memory.
  std::vector<u8> into(data.size() + 1);
  n = 99;
  EXPECT_FALSE(ExplodeInto(packed.p, packed_size, into.data(), data.size() - 1, &n));  // would overrun
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(ExplodeInto(packed.p, packed_size, into.data(), data.size() + 1, &n));  // fewer bytes
  EXPECT_FALSE(ExplodeInto(packed.p, packed_size / 2, into.data(), data.size(), &n));  // truncated
}

int g_calls = 0;
int g_questions = 0;
int g_fail_calls = 0;  // codec calls that fail before it succeeds
// Stands in for the codec: fails the first g_fail_calls calls, then passes its arguments on to the
// real Implode.
u32 FlakyImplode(platform::dcl::ReadFn read, platform::dcl::WriteFn write, u8* work, void* param, u32 type,
                 u32 dict) {
  ++g_calls;
  if (g_calls <= g_fail_calls) {
    // Hand out part of a block first: a failed attempt must never surface it.
    const u8 junk[3] = {0, 4, 0xAA};
    write(junk, sizeof junk, param);
    return platform::dcl::CMP_ABORT;
  }
  return platform::dcl::Implode(read, write, work, param, type, dict);
}
// Answers Retry to the first two questions and Cancel to the third, counted from the last reset of
// g_questions.
bool AnswerRetry() { return ++g_questions < 3; }

TEST(Compress, AFailedImplodeIsRetriedThenCancelledNeverSavedPartly) {
  const std::vector<u8> data = dcl_fixtures::Text(3000, 2);
  SetImplodeCodec(FlakyImplode);

  // Fails once: the silent retry succeeds, nobody is asked.
  g_calls = g_questions = 0;
  g_fail_calls = 1;
  size_t n = 0;
  Freed a{ImplodeAlloc(data.data(), data.size(), &n)};
  ASSERT_NE(a.p, nullptr);
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(g_questions, 0);
  size_t m = 0;
  Freed back{ExplodeAlloc(a.p, n, &m)};
  ASSERT_NE(back.p, nullptr);
  EXPECT_EQ(std::vector<u8>(back.p, back.p + m), data);

  // Keeps failing, default question: the "Save Error" box, answered Cancel, after the
  // silent retry.
  std::vector<platform::window::MessageBoxRequest> boxes;
  auto old_hook = platform::window::SetMessageBoxHook([&](const platform::window::MessageBoxRequest& r) {
    boxes.push_back(r);
    return platform::window::IDCANCEL;
  });
  g_calls = 0;
  // Far more failures than the wrapper makes attempts, so no attempt in this scenario or the next
  // one succeeds.
  g_fail_calls = 100;
  n = 99;
  EXPECT_EQ(ImplodeAlloc(data.data(), data.size(), &n), nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(g_calls, 2);
  // The hook captures boxes by reference, so it must be removed before that vector goes out of
  // scope.
  platform::window::SetMessageBoxHook(old_hook);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed while saving...");
  EXPECT_EQ(boxes[0].caption, "Save Error");
  EXPECT_EQ(boxes[0].type, platform::window::MB_RETRYCANCEL | platform::window::MB_ICONERROR);

  // Retry twice, then Cancel.
  SetImplodeRetryQuestion(AnswerRetry);
  g_calls = g_questions = 0;
  EXPECT_EQ(ImplodeAlloc(data.data(), data.size(), &n), nullptr);
  EXPECT_EQ(g_questions, 3);
  // Two attempts come before the first question, and the two Retry answers add one each: 2 + 2 =
  // 4. The third answer is Cancel and starts no attempt.
  EXPECT_EQ(g_calls, 4);

  // Retry after a question succeeds.
  g_calls = g_questions = 0;
  // The first attempt and the silent retry fail, the one question is answered Retry, and the third
  // call reaches the real codec.
  g_fail_calls = 2;
  Freed b{ImplodeAlloc(data.data(), data.size(), &n)};
  EXPECT_NE(b.p, nullptr);
  EXPECT_EQ(g_questions, 1);

  // The question and the codec are global settings; left in place they would also serve later
  // tests in this process.
  SetImplodeRetryQuestion(nullptr);
  SetImplodeCodec(nullptr);
}

}  // namespace

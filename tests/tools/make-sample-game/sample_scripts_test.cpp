// The sample class scripts read back as the game reads them, and the check the builder runs
// on them refuses a script the game would misread.
#include <gtest/gtest.h>

#include <string>

#include "game/objects/scripts/script_events.h"
#include "tools/make-sample-game/sample_scripts.h"
#include "tools/make-sample-game/sample_objects.h"

namespace {

TEST(SampleScripts, EveryModelHasAClassScriptThatReadsBack) {
  const std::vector<SAMPLE_SCRIPT> scripts = SAMPLE_BuildScripts();
  for (const SAMPLE_OBJECT& o : SAMPLE_BuildObjects()) {
    const std::string osl = o.path.substr(0, o.path.size() - 4) + ".osl";
    bool found = false;
    for (const SAMPLE_SCRIPT& s : scripts) found = found || s.path == osl;
    EXPECT_TRUE(found) << osl;
  }
  for (const SAMPLE_SCRIPT& s : scripts) {
    std::string error;
    EXPECT_TRUE(SAMPLE_CheckScript(s, &error)) << error;
    EXPECT_FALSE(s.handlers.empty()) << s.path;
  }
}

TEST(SampleScripts, TheCheckRefusesWhatTheGameWouldMisread) {
  const auto check = [](const std::string& text, std::vector<s32> handlers) {
    SAMPLE_SCRIPT s{"test.osl", std::vector<u8>(text.begin(), text.end()), std::move(handlers)};
    std::string error;
    return SAMPLE_CheckScript(s, &error) ? std::string() : error;
  };
  EXPECT_EQ(check("ON INIT {\n  SET \xA7n 1\n  ACCEPT\n}\n", {SM_INIT}), "");
  EXPECT_EQ(check("ON INIT { ACCEPT }\n", {SM_INIT}), "test.osl: no handler ON INIT");  // counts as absent
  EXPECT_EQ(check("ON INITEND {\n}\nON INIT {\n}\n", {SM_INIT}), "test.osl: no handler ON INIT");
  EXPECT_EQ(check("ON INIT {\n  ACCEPT\n}", {SM_INIT}), "test.osl: does not end in a line feed");
  EXPECT_EQ(check("ON INIT {\n  SPEAK \"unclosed", {SM_INIT}), "test.osl: does not end in a line feed");
  // Its initialisation runs: a word no command starts is a script error, a refusal fails.
  const std::string bad = check("ON INIT {\n  SETX 12 ACCEPT\n}\n", {SM_INIT});
  EXPECT_EQ(bad.rfind("test.osl: SCRIPT ERROR: ", 0), 0u) << bad;
  EXPECT_EQ(check("ON INIT {\n  SET #n 1\n  ACCEPT\n}\nON INITEND {\n  REFUSE\n}\n", {SM_INIT}), "test.osl: ON INITEND refused");
}

}  // namespace

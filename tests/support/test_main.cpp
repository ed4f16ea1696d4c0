// The entry point of every test executable: the headless environment the tests run in
// (no display, no sound card, boxes that never block), then GoogleTest. A variable the
// caller already set is kept, so one run can still choose, for example, a real display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef ORV_TEST_ENVIRONMENT
#define ORV_TEST_ENVIRONMENT ""
#endif

int main(int argc, char** argv) {
  std::string list = ORV_TEST_ENVIRONMENT;  // "NAME=VALUE;NAME=VALUE"
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && eq > 0) setenv(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str(), 0);
    start = end + 1;
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

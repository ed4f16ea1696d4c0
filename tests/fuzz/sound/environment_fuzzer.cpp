// Arbitrary bytes as an environment file: the reader refuses or reads within the bytes,
// every value it reads is inside its range, and what it reads writes and reads back the same.
#include <cstdlib>
#include <cstring>

#include "platform/seltik/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  namespace sk = platform::seltik;
  sk::EnvironmentDesc env;
  if (!sk::ReadEnvironment(data, size, &env)) return 0;
  const float ranged[][3] = {{env.density, 0, 1}, {env.diffusion, 0, 1}, {env.gain, 0, 1}, {env.gain_hf, 0, 1},
                             {env.decay_time, 0.1f, 20}, {env.decay_hf_ratio, 0.1f, 2},
                             {env.reflections_gain, 0, 3.16f}, {env.reflections_delay, 0, 0.3f},
                             {env.late_gain, 0, 10}, {env.late_delay, 0, 0.1f},
                             {env.air_absorption_gain_hf, 0.892f, 1}, {env.room_rolloff, 0, 10}};
  for (const auto& v : ranged)
    if (!(v[0] >= v[1] && v[0] <= v[2])) std::abort();
  if (env.decay_hf_limit > 1) std::abort();
  std::vector<u8> bytes;
  sk::WriteEnvironment(env, &bytes);
  sk::EnvironmentDesc back;
  if (!sk::ReadEnvironment(bytes.data(), bytes.size(), &back) || std::memcmp(&back, &env, sizeof env) != 0) std::abort();
  return 0;
}

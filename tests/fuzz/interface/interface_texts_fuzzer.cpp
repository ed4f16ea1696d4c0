// Arbitrary bytes split into the held object's model path and group, an item's class and
// instance scripts, and a paging measure: the combine test must end reading only inside the
// texts (the sanitizers watch the reads), and the page starts must begin at 0, rise strictly
// to the text's length and end with -1, whatever a page measures.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/interactive/interactive_flags.h"
#include "game/interface/combine_test.h"
#include "game/interface/notes.h"
#include "game/objects/table/io_record.h"
#include "platform/strings/strings.h"

namespace {

// Exactly-sized copies, so that a read past a text's end is seen.
char* Exact(std::string_view s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (size_t from = 0; parts.size() < 4;) {
    const size_t at = in.find('\x01', from);
    parts.push_back(in.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  parts.resize(4);
  auto held = std::make_unique<IO_RECORD>(), item = std::make_unique<IO_RECORD>();
  platform::strings::CopyBounded(held->model_path, sizeof held->model_path, parts[0]);
  held->instance_number = static_cast<s32>(size % 10000);
  IO_GROUP group;
  platform::strings::CopyBounded(group.name, sizeof group.name, parts[1]);
  held->groups = &group;
  held->group_count = 1;
  item->class_script.text = Exact(parts[2]);
  item->instance_script.text = parts[3].empty() ? nullptr : Exact(parts[3]);
  combine_object = held.get();
  ORV_INTERFACE_TestCombine(item.get());
  combine_object = nullptr;
  std::free(item->class_script.text);
  std::free(item->instance_script.text);
  item->class_script.text = item->instance_script.text = nullptr;
  held->groups = nullptr;

  // Paging: the length and a measure from the first bytes, which may be 0 or negative.
  const s32 length = static_cast<s32>(size % 3000);
  const s32 step = size > 0 ? static_cast<s8>(data[0]) : 0;
  const std::vector<s32> starts = ORV_INTERFACE_PageText(length, [&](s32 at) { return step + at % 3; });
  if (starts.size() < 2 || starts.front() != 0 || starts.back() != -1) std::abort();
  for (size_t i = 1; i + 1 < starts.size(); ++i)
    if (starts[i] <= starts[i - 1] || starts[i] > length) std::abort();
  if (length > 0 && starts[starts.size() - 2] != length) std::abort();
  return 0;
}

// Loose-file tests, folder creation and deletion, whole-file loads and raw handles.
#include "app/sys/files.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/error_boxes.h"
#include "app/base/exit_routine.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"

namespace fs = platform::fs;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder part of a path (up to and including its last separator).
std::string_view DirectoryPart(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

void DeleteTree(const std::string& dir) {
  for (const fs::FileInfo& e : fs::ListDirectory(dir, "*")) {
    const std::string child = dir + e.name;
    if (e.is_directory && !e.is_link)
      DeleteTree(child + "\\");
    else
      fs::DeleteFile(child);
  }
  fs::RemoveDirectory(dir);
}

void* Load(std::string_view path, size_t* out_size, size_t extra) {
  const std::string name(path);
  if (out_size) *out_size = 0;
  for (;;) {
    std::vector<u8> bytes;
    if (fs::ReadFile(path, bytes)) {
      // One byte more than needed, so that an empty file still gives a buffer.
      if (u8* buf = static_cast<u8*>(std::malloc(bytes.size() + extra + 1))) {
        if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
        std::memset(buf + bytes.size(), 0, extra);
        if (out_size) *out_size = bytes.size() + extra;
        return buf;
      }
    }
    const int answer = ShowErrorBox("FileLoadMalloc", name.c_str(), 4);
    if (answer == platform::window::IDRETRY) continue;
    if (answer == platform::window::IDABORT) QuitProgram(1);
    return nullptr;
  }
}

}  // namespace

bool LooseFileExists(std::string_view path) { return fs::FileExists(path); }

bool LooseDirectoryExists(std::string_view path) {
  const std::string_view dir = DirectoryPart(path);
  const std::string_view last = path.substr(dir.size());
  if (last.find_first_of("*?") != std::string_view::npos) return !fs::ListDirectory(dir, last).empty();
  if (!path.empty() && IsSeparator(path.back())) return fs::DirectoryExists(path);
  return fs::GetFileInfo(path).has_value();
}

bool CreatePathDirectories(std::string_view path) {
  const size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  const std::string_view dir = DirectoryPart(path.substr(drive));
  if (dir.empty()) return false;
  fs::CreateDirectories(path.substr(0, drive + dir.size()));  // each missing level; failures ignored
  return LooseDirectoryExists(path);
}

s32 DeleteDirectoryTree(std::string_view directory) {
  // Never the game directory itself (an empty path or the root would empty the game).
  const auto native = fs::ResolvePath(directory);
  if (!native || *native == fs::GameDirectory()) return 1;
  // A link to a folder is not followed: what it points at belongs to someone else. Nor is a
  // folder that a link above it leads out of the game directory.
  const auto info = fs::GetFileInfo(directory);
  if (!info || info->is_link || !fs::ChangesStayInside(directory)) return 1;
  std::string dir(directory);
  if (!IsSeparator(dir.back())) dir += '\\';
  DeleteTree(dir);
  return 1;
}

void* FileLoadMalloc(std::string_view path, size_t* out_size) { return Load(path, out_size, 0); }
void* FileLoadMallocText(std::string_view path, size_t* out_size) { return Load(path, out_size, 2); }

s32 RawFileOpenRead(std::string_view path) { return fs::Open(path, fs::OpenMode::Read); }
s32 RawFileCreate(std::string_view path) { return fs::Open(path, fs::OpenMode::CreateWrite); }

// Counts are capped so that the byte count fits the answer.
constexpr u32 kMaxRawCount = 0x7FFFFFFF;

s32 RawFileRead(s32 handle, void* buffer, u32 count) {
  return static_cast<s32>(fs::Read(handle, buffer, count < kMaxRawCount ? count : kMaxRawCount));
}
s32 RawFileWrite(s32 handle, const void* buffer, u32 count) {
  return static_cast<s32>(fs::Write(handle, buffer, count < kMaxRawCount ? count : kMaxRawCount));
}

s64 RawFileSeek(s32 handle, s64 offset, s32 origin) {
  if (origin < kRawSeekSet || origin > kRawSeekEnd) return -1;
  const fs::Seek from = origin == kRawSeekSet ? fs::Seek::Set : origin == kRawSeekCurrent ? fs::Seek::Current : fs::Seek::End;
  return fs::SeekTo(handle, offset, from);
}

s64 RawFileTell(s32 handle) { return fs::SeekTo(handle, 0, fs::Seek::Current); }
s32 RawFileClose(s32 handle) { return fs::Close(handle) ? 0 : -1; }
s32 RawFileCommitClose(s32 handle) { return fs::CommitClose(handle) ? 0 : -1; }

// Raw file handles: the file descriptor plus 1, so that 0 means failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/fs/fs_internal.h"

namespace platform::fs {
namespace {

// Opens files by game path and reads, writes, seeks and flushes them through plain descriptors.
// Open and SyncParentDirectory resolve their path under the module's lock, while the calls that
// take a handle work on the descriptor alone, without the lock. Those calls pass through Fd, which
// maps 0 and negative handles to -1, so the result of a failed Open is turned down there. To make
// a new file last, CommitClose flushes its contents and SyncParentDirectory then flushes the
// folder entry that names it.
int Fd(RawHandle h) { return h > 0 ? h - 1 : -1; }

// Atomic because Write and CommitClose read it without holding the lock.
std::atomic<FaultHook> g_fault_hook{nullptr};

}  // namespace

void SetFaultHook(FaultHook hook) { g_fault_hook.store(hook); }

namespace internal {
// Sets errno as a real failure could, because the caller then skips the system call that would
// have set it.
bool InjectFault(FaultPoint point) {
  const FaultHook hook = g_fault_hook.load();
  if (!hook || !hook(point)) return false;
  switch (point) {
    case FaultPoint::Write: errno = ENOSPC; break;
    case FaultPoint::Sync: errno = EIO; break;
    case FaultPoint::Rename:
    case FaultPoint::Create: errno = EACCES; break;
  }
  return true;
}
}  // namespace internal

RawHandle Open(std::string_view game_path, OpenMode mode) {
  std::lock_guard<std::mutex> lock(internal::Lock());
  internal::Resolved r;
  const bool create = mode == OpenMode::CreateWrite || mode == OpenMode::CreateReadWrite;
  if (!internal::ResolveLocked(game_path, create ? Resolve::ForCreate : Resolve::Existing, r)) return 0;
  if (r.relative_count == 0) return 0;
  // Only regular files: a folder, a device or a pipe is refused before it is opened
  // (opening a pipe could block).
  struct stat st;
  // An existing entry must be a regular file; when stat fails, only the two create modes go on.
  if (stat(r.native.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : !create) return 0;
  if (create && internal::InjectFault(FaultPoint::Create)) return 0;
  // A write goes where a link at the file leads: that place must be in the game directory.
  if (mode != OpenMode::Read && !internal::ChangeStaysInside(r.native, "writing")) return 0;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    // CreateWrite empties an existing file, while CreateReadWrite keeps its contents.
    case OpenMode::CreateWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateReadWrite: flags |= O_RDWR | O_CREAT; break;
  }
  const int fd = open(r.native.c_str(), flags, 0666);
  if (fd < 0) return 0;
  // Checked again on the descriptor, since the entry can be replaced between stat and open. The
  // upper bound keeps fd + 1 from overflowing.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fd >= 0x7FFFFFFF) {
    close(fd);
    return 0;
  }
  if (create) internal::CacheAdd(r.parent, r.name);
  return fd + 1;
}

// Loops over short reads, so a count below n means the end of the file was reached. An error gives
// -1 even after some bytes were read.
s64 Read(RawHandle h, void* buf, size_t n) {
  const int fd = Fd(h);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < n) {
    const ssize_t k = read(fd, static_cast<u8*>(buf) + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return -1;
    if (k == 0) break;
    done += static_cast<size_t>(k);
  }
  return static_cast<s64>(done);
}

s64 Write(RawHandle h, const void* buf, size_t n) {
  const int fd = Fd(h);
  if (fd < 0) return -1;
  if (internal::InjectFault(FaultPoint::Write)) return -1;
  size_t done = 0;
  while (done < n) {
    const ssize_t k = write(fd, static_cast<const u8*>(buf) + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    // A failure after some progress reports the bytes written: if 4096 of 10000 went out, the
    // result is 4096, so callers must compare it with n.
    if (k <= 0) return done ? static_cast<s64>(done) : -1;
    done += static_cast<size_t>(k);
  }
  return static_cast<s64>(done);
}

s64 SeekTo(RawHandle h, s64 offset, Seek from) {
  const int fd = Fd(h);
  if (fd < 0) return -1;
  const int whence = from == Seek::Set ? SEEK_SET : from == Seek::Current ? SEEK_CUR : SEEK_END;
  const off_t pos = lseek(fd, static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<s64>(pos);
}

s64 FileSize(RawHandle h) {
  const int fd = Fd(h);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return -1;
  return static_cast<s64>(st.st_size);
}

bool Close(RawHandle h) {
  const int fd = Fd(h);
  return fd >= 0 && close(fd) == 0;
}

bool CommitClose(RawHandle h) {
  const int fd = Fd(h);
  if (fd < 0) return false;
  const bool synced = !internal::InjectFault(FaultPoint::Sync) && fsync(fd) == 0;
  // close comes first in the condition so that it runs even when the flush failed; the handle is
  // spent either way.
  return close(fd) == 0 && synced;
}

bool SyncParentDirectory(std::string_view file_game_path) {
  std::string parent;
  {
    std::lock_guard<std::mutex> lock(internal::Lock());
    internal::Resolved r;
    if (!internal::ResolveLocked(file_game_path, Resolve::ForCreate, r) || r.relative_count == 0) return false;
    // Only the path is copied out, so that the lock is not held during a slow fsync.
    parent = r.parent;
  }
  if (internal::InjectFault(FaultPoint::Sync)) return false;
  const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

}  // namespace platform::fs

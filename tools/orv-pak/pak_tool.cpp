/*
 * Turns a command line into one of five archive operations and an exit code. PAK_ToolCreate lists
 * a native folder, feeds it to a PAK_WRITER and writes the finished bytes in one go. The other
 * commands open the archive through a CNativeSource, then either walk its directory tree here or
 * hand the tree to the archive layer's own tools. Those tools depend on the game directory and the
 * message box hook, which RunTreeTool replaces for the call and then puts back.
 */
#include "tools/orv-pak/pak_tool.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/archive.h"
#include "platform/fs/fs.h"
#include "platform/window/msgbox.h"
#include "tools/orv-pak/pak_writer.h"

namespace stdfs = std::filesystem;

namespace {

// A native file as an archive source.
class CNativeSource final : public CPakSource {
 public:
  // The size is measured once, by seeking to the end, and kept for the life of the source. Null
  // means the file would not open or its end could not be found (tellg gives -1).
  static std::unique_ptr<CNativeSource> Open(const stdfs::path& p) {
    auto s = std::unique_ptr<CNativeSource>(new CNativeSource);
    s->in_.open(p, std::ios::binary);
    if (!s->in_) return nullptr;
    s->in_.seekg(0, std::ios::end);
    std::streamoff end = s->in_.tellg();
    if (end < 0) return nullptr;
    s->size_ = static_cast<u64>(end);
    return s;
  }
  u64 Size() const override { return size_; }
  bool ReadAt(u64 offset, void* buf, size_t n) override {
    if (!Contains(offset, n)) return false;
    // A read that ran into the end leaves the stream failed, and a failed stream ignores seekg, so
    // without this one short read would break the later ones.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(buf), static_cast<std::streamsize>(n));
    // Fewer bytes than asked for is a failure, though buf may already be partly overwritten.
    return static_cast<size_t>(in_.gcount()) == n;
  }

 private:
  std::ifstream in_;
  u64 size_ = 0;
};

// assign replaces what out held, so a caller can pass the same buffer for file after file. An
// empty file succeeds with an empty out.
bool ReadNative(const stdfs::path& p, std::vector<u8>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The game form of a relative native path: backslashes between the segments.
std::string GamePath(const stdfs::path& rel) {
  std::string out;
  for (const stdfs::path& seg : rel) {
    // "a/b.txt" becomes "a\b.txt": the separator goes in only after a first segment, because the
    // writer refuses a path that starts with a backslash.
    if (!out.empty()) out += '\\';
    out += seg.string();
  }
  return out;
}

bool OpenArchive(PAK_ARCHIVE* a, const stdfs::path& p, std::ostream& err) {
  std::unique_ptr<CNativeSource> src = CNativeSource::Open(p);
  if (!src) {
    err << "orv-pak: cannot open " << p.string() << "\n";
    return false;
  }
  if (!PAK_ArchiveOpenSource(a, std::move(src), p.string())) {
    err << "orv-pak: " << p.string() << " is not a readable archive\n";
    return false;
  }
  return true;
}

// Calls f on a directory before its children, recursing once per level of the tree.
template <typename F>
void Walk(const PAK_DIRECTORY* d, F&& f) {
  f(d);
  for (const PAK_DIRECTORY* c : PAK_DirectoryChildren(d)) Walk(c, f);
}

}  // namespace

bool PAK_ToolWriteNative(const stdfs::path& p, const void* data, size_t size) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // close flushes what is still buffered and sets the fail state if that does not work, so the
  // state is tested after it. A failed open also gives false, since write leaves a failed stream
  // failed.
  o.close();
  return static_cast<bool>(o);
}

// The archive is written only after all files are read and encoded, so an earlier failure leaves
// an existing archive as it was.
int PAK_ToolCreate(const stdfs::path& folder, const stdfs::path& archive, bool store, std::ostream& err) {
  std::error_code ec;
  if (!stdfs::is_directory(folder, ec)) {
    err << "orv-pak: " << folder.string() << " is not a folder\n";
    return 1;
  }
  std::vector<stdfs::path> dirs, files;
  for (auto it = stdfs::recursive_directory_iterator(folder, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    stdfs::path rel = it->path().lexically_relative(folder);
    // Entries that are neither folders nor regular files are left out without a message.
    if (it->is_directory(ec)) dirs.push_back(rel);
    else if (it->is_regular_file(ec)) files.push_back(rel);
  }
  // A listing error ends the loop just as reaching the last entry does; ec tells the two apart, so
  // a partial listing is not packed.
  if (ec) {
    err << "orv-pak: cannot list " << folder.string() << ": " << ec.message() << "\n";
    return 1;
  }
  // Sorted, so the same folder always gives the same archive.
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  PAK_WRITER w;
  std::string error;
  // Folders go in before files so that an empty one gets its block too, and names clashing only in
  // case are refused before any file is read.
  for (const stdfs::path& d : dirs) {
    if (!PAK_WriterAddDirectory(&w, GamePath(d), &error)) {
      err << "orv-pak: " << error << "\n";
      return 1;
    }
  }
  // One buffer serves all files, as the writer appends its own copy of the bytes before returning.
  std::vector<u8> data;
  for (const stdfs::path& f : files) {
    if (!ReadNative(folder / f, data)) {
      err << "orv-pak: cannot read " << (folder / f).string() << "\n";
      return 1;
    }
    if (!PAK_WriterAddFile(&w, GamePath(f), data.data(), data.size(), store, &error)) {
      err << "orv-pak: " << error << "\n";
      return 1;
    }
  }
  std::vector<u8> bytes = PAK_WriterFinish(&w);
  if (!PAK_ToolWriteNative(archive, bytes.data(), bytes.size())) {
    err << "orv-pak: cannot write " << archive.string() << "\n";
    return 1;
  }
  return 0;
}

int PAK_ToolList(const stdfs::path& archive, std::ostream& out, std::ostream& err) {
  auto a = PAK_ArchiveCreate();
  if (!OpenArchive(a.get(), archive, err)) return 1;
  // The path is kept beside the line as the sort key. Sorting the lines themselves would order
  // them by their leading size as text, with "1000 ..." before "20 ...".
  std::vector<std::pair<std::string, std::string>> lines;  // path, line
  Walk(a->root.get(), [&](const PAK_DIRECTORY* d) {
    std::string dir;
    PAK_DirectoryBuildPath(d, dir);
    for (const PAK_ENTRY* e : PAK_DirectoryFiles(d)) {
      bool imploded = e->flags & PAK_FLAG_IMPLODED;
      lines.emplace_back(dir + e->name, std::to_string(PAK_EntrySize(*e)) + " " + std::to_string(e->stored_size) +
                                            (imploded ? " imploded " : " stored ") + dir + e->name);
    }
  });
  std::sort(lines.begin(), lines.end());
  for (const auto& l : lines) out << l.second << "\n";
  return 0;
}

namespace {

// Opens the archive and makes the folder a command writes into; false (said on err) when
// either fails.
bool OpenArchiveForFolder(PAK_ARCHIVE* a, const stdfs::path& archive, const stdfs::path& folder, std::ostream& err) {
  if (!OpenArchive(a, archive, err)) return false;
  std::error_code ec;
  stdfs::create_directories(folder, ec);
  if (ec || !stdfs::is_directory(folder, ec)) {
    err << "orv-pak: cannot create " << folder.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

// Copies the stored bytes straight from the archive's source, without exploding them. A file that
// fails is reported and counted and the walk goes on, so one bad entry does not stop the others,
// but the exit code is then 1.
int PAK_ToolPacked(const stdfs::path& archive, const stdfs::path& folder, std::ostream& err) {
  auto a = PAK_ArchiveCreate();
  if (!OpenArchiveForFolder(a.get(), archive, folder, err)) return 1;
  int failures = 0;
  Walk(a->root.get(), [&](const PAK_DIRECTORY* d) {
    std::string dir;
    PAK_DirectoryBuildPath(d, dir);
    for (const PAK_ENTRY* e : PAK_DirectoryFiles(d)) {
      if (!(e->flags & PAK_FLAG_IMPLODED)) continue;
      std::vector<u8> bytes(e->stored_size);
      std::string name = dir + e->name;
      // Flattens the path into one file name: "graph\obj3d\x.ftl" becomes "graph_obj3d_x.ftl", so
      // no subfolders are needed.
      std::replace(name.begin(), name.end(), '\\', '_');
      if (!a->file->ReadAt(e->offset, bytes.data(), bytes.size()) ||
          !PAK_ToolWriteNative(folder / name, bytes.data(), bytes.size())) {
        err << "orv-pak: cannot copy " << dir << e->name << "\n";
        ++failures;
      }
    }
  });
  return failures == 0 ? 0 : 1;
}

namespace {

// Runs one of the archive's tree tools into a native folder: the folder becomes the file
// layer's game directory for the while (so nothing lands outside it), and the tools' boxes
// are answered at once (their reasons are on err).
int RunTreeTool(const stdfs::path& archive, const stdfs::path& folder, bool check, std::ostream& out,
                std::ostream& err) {
  // Both steps that can return early come before the game directory and hook are changed, so those
  // returns have nothing to restore.
  auto a = PAK_ArchiveCreate();
  if (!OpenArchiveForFolder(a.get(), archive, folder, err)) return 1;
  const std::string saved_dir = platform::fs::GameDirectory();
  // Made absolute so that the file layer's root does not depend on the working directory.
  platform::fs::SetGameDirectory(stdfs::absolute(folder).string());
  // The setter hands back the previous hook, which is kept for restoring below.
  auto saved_hook = platform::window::SetMessageBoxHook(
      [](const platform::window::MessageBoxRequest&) { return platform::window::IDOK; });
  const int failures = check ? PAK_ArchiveCheckTree(a.get(), "", a->root.get(), out, err)
                             : PAK_ArchiveExtractTree(a.get(), "", a->root.get(), out, err);
  // Reached whether or not the tool reported failures. A return added between the setters and here
  // would leave later callers in this process with the wrong folder and silenced boxes.
  platform::window::SetMessageBoxHook(saved_hook);
  platform::fs::SetGameDirectory(saved_dir);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int PAK_ToolExtract(const stdfs::path& archive, const stdfs::path& folder, std::ostream& err) {
  std::ostringstream written;  // the written paths are not shown by extract
  return RunTreeTool(archive, folder, false, written, err);
}

int PAK_ToolCheck(const stdfs::path& archive, const stdfs::path& folder, std::ostream& out, std::ostream& err) {
  return RunTreeTool(archive, folder, true, out, err);
}

// Returns the bad-command-line code itself, so callers can simply return Usage(err).
static int Usage(std::ostream& err) {
  err << "usage: orv-pak create [--store] <folder> <archive>\n"
         "       orv-pak list <archive>\n"
         "       orv-pak extract <archive> <folder>\n"
         "       orv-pak check <archive> <folder>\n"
         "       orv-pak packed <archive> <folder>\n";
  return 2;
}

int PAK_ToolMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Skips the program name, so argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(err);
  std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "create") {
    bool store = false;
    // The option counts only directly after "create". In "create dir out.pak --store" it stays an
    // ordinary argument, making three, and the usage text is shown.
    if (!args.empty() && args[0] == "--store") {
      store = true;
      args.erase(args.begin());
    }
    if (args.size() != 2) return Usage(err);
    return PAK_ToolCreate(args[0], args[1], store, err);
  }
  // A known command with the wrong number of arguments matches none of these tests and ends in the
  // same usage text as an unknown one.
  if (cmd == "list" && args.size() == 1) return PAK_ToolList(args[0], out, err);
  if (cmd == "extract" && args.size() == 2) return PAK_ToolExtract(args[0], args[1], err);
  if (cmd == "check" && args.size() == 2) return PAK_ToolCheck(args[0], args[1], out, err);
  if (cmd == "packed" && args.size() == 2) return PAK_ToolPacked(args[0], args[1], err);
  return Usage(err);
}

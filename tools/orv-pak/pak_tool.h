// The orv-pak commands over native folders and files (the tool's library; the executable
// and the tests call the same functions). Each returns the process exit code: 0 success,
// 1 failure (reported on err), 2 bad command line.
//
//   orv-pak create [--store] <folder> <archive>   every file below folder, imploded unless
//                                                 --store; empty folders are kept
//   orv-pak list <archive>                        one line per file:
//                                                 "<size> <stored size> <imploded|stored> <path>"
//   orv-pak extract <archive> <folder>            every file and folder of the archive
//   orv-pak check <archive> <folder>              extract, printing each path, and read
//                                                 every file again in random pieces
//   orv-pak packed <archive> <folder>             the imploded files' bytes as stored, one
//                                                 file each, named by their paths with '_'
//                                                 for '\' (seeds for the codec's fuzzer)
#pragma once

#include <filesystem>
#include <cstddef>
#include <iosfwd>

int PAK_ToolCreate(const std::filesystem::path& folder, const std::filesystem::path& archive, bool store,
                   std::ostream& err);
int PAK_ToolList(const std::filesystem::path& archive, std::ostream& out, std::ostream& err);
int PAK_ToolExtract(const std::filesystem::path& archive, const std::filesystem::path& folder, std::ostream& err);
int PAK_ToolCheck(const std::filesystem::path& archive, const std::filesystem::path& folder, std::ostream& out,
                  std::ostream& err);
int PAK_ToolPacked(const std::filesystem::path& archive, const std::filesystem::path& folder, std::ostream& err);
int PAK_ToolMain(int argc, char** argv, std::ostream& out, std::ostream& err);
// Writes a native file whole (replacing it); false when any byte could not be written,
// including the last ones the stream held until it closed.
bool PAK_ToolWriteNative(const std::filesystem::path& p, const void* data, size_t size);

// A fresh temporary folder for one test, removed with everything in it when the object
// goes. Header-only; any test may include it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orv_test {

class TempDir {
 public:
  explicit TempDir(const char* prefix = "orv") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

  // Writes a file below the folder, making its parents.
  void Put(const std::filesystem::path& rel, const std::string& bytes = "x") const {
    std::filesystem::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel, std::ios::binary) << bytes;
  }
  std::string Slurp(const std::filesystem::path& rel) const {
    std::ifstream f(path_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The same for bytes.
  void Write(const std::filesystem::path& rel, const std::vector<unsigned char>& data) const {
    std::filesystem::create_directories((path_ / rel).parent_path());
    std::ofstream o(path_ / rel, std::ios::binary);
    o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  std::vector<unsigned char> Read(const std::filesystem::path& rel) const {
    std::ifstream in(path_ / rel, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace orv_test

// A game directory of the test's own below a fresh temporary folder, over any of the objects'
// fixtures: the root directory and the file lookup point at it, the game configuration is on
// and the count of model conversions starts at 0. Models (and items' icons) are written into
// it by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/build_config.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "engine/objects/ftl.h"
#include "game/objects/lifecycle/object_creation.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "tests/support/temp_dir.h"
#include "tools/authoring/authoring.h"

// A triangle as an authoring object file.
inline std::string TriangleModel() {
  authoring::Object o;
  o.vertices = {{0, 0, 0}, {10, 0, 0}, {0, -10, 0}};
  authoring::Face f;
  f.v[0] = 0, f.v[1] = 1, f.v[2] = 2;
  o.faces.push_back(f);
  const std::vector<u8> bytes = authoring::WritePxo(o, 3011, {});
  return std::string(bytes.begin(), bytes.end());
}

template <class Base> class WithGameDir : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    saved_root_ = KREPA_RootDirectory;
    platform::fs::SetGameDirectory(dir_.path().string());
    KREPA_RootDirectory = platform::strings::UpperAscii(platform::fs::CurrentDirectoryGamePath());
    PAK_ResetLookup();
    KREPA_SetBuildConfiguration(true);
    io_model_conversions = 0;
  }
  void TearDown() override {
    Base::TearDown();
    ORV_FTL_ClearCache();  // the object images the loads kept belong to this directory
    KREPA_SetBuildConfiguration(true);
    KREPA_RootDirectory = saved_root_;
    PAK_ResetLookup();
  }
  // A model (and an icon for items) below the game directory; answers its game path.
  std::string Model(const std::string& rel, bool icon = true, const std::string& bytes = "x") {
    dir_.Put(rel + ".pxo", bytes);
    if (icon) dir_.Put(rel + "[Icon].bmp");
    platform::fs::InvalidateCache();
    std::string game = rel;
    for (char& c : game)
      if (c == '/') c = '\\';
    return KREPA_RootDirectory + game + ".pxo";
  }
  orv_test::TempDir dir_;
  std::string saved_root_;
};

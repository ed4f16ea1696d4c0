// Small writers for the authoring formats the game converts: objects (".pxo"), scenes
// (".scn") and animations (".pxa"). Shared by the tests and the sample-game builder. They
// write exactly the fields the readers read, in every version layout the readers accept;
// every other field is zero.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace authoring {

struct Vertex {
  float x = 0, y = 0, z = 0;
};

struct Face {
  u32 v[3] = {0, 0, 0};
  bool textured = false;
  s32 texture = 0;
  s32 texel_u[3] = {0, 0, 0}, texel_v[3] = {0, 0, 0};
  s32 render_type = -1;
  bool double_sided = false;
  s32 transparency_kind = 0;
  float transparency = 0;
};

struct Group {
  std::string name;
  s32 origin = 0;
  std::vector<s32> indices;
};

struct Selection {
  std::string name;
  std::vector<s32> indices;
};

struct ActionPoint {
  std::string name;
  s32 vertex = 0, action = 0, sound = 0;
};

struct Object {
  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<Group> groups;
  std::vector<Selection> selections;
  std::vector<ActionPoint> actions;
  s32 angle_words[3] = {0, 0, 0};  // 4096 to a turn
  float rotation[4] = {0, 0, 0, 1};  // x, y, z, w
  float position[3] = {0, 0, 0};
  s32 origin = 0;
};

// Texture storage words of the headers.
constexpr u32 STORAGE_INSIDE = 0, STORAGE_BMP = 1, STORAGE_TGA = 2, STORAGE_NONE = 4;

std::vector<u8> WritePxo(const Object& obj, u32 version, const std::vector<std::string>& textures,
                         u32 storage = STORAGE_BMP);

struct SceneObject {
  std::string name;
  Object obj;
};

struct Light {
  float pos[3] = {0, 0, 0};
  s32 rgb[3] = {255, 255, 255};
  float fallend = 0, fallstart = 0, intensity = 1;
};

// The object layout follows the scene version (3004 up to 3012 ... 3011 from 3023).
u32 SceneObjectLayout(u32 scene_version);
std::vector<u8> WriteScn(u32 version, const std::vector<std::string>& textures, u32 storage,
                         const std::vector<SceneObject>& objects, const std::vector<Light>& lights);

// ---- animations -------------------------------------------------------------------------
struct GroupKey {
  s32 key_flag = 0;
  float rotation[4] = {0, 0, 0, 1};  // x, y, z, w
  float translation[3] = {0, 0, 0};
  float zoom[3] = {0, 0, 0};
};

struct Key {
  s32 frame = 0;
  s32 flags = 0;
  s32 master = 0;
  s32 translation_present = 1;  // the block is written only when exactly 1
  s32 rotation_present = 1;
  bool morph = false;
  float translation[3] = {0, 0, 0};
  float rotation[4] = {0, 0, 0, 1};  // x, y, z, w
  std::vector<GroupKey> groups;      // one per group of the animation
  std::string sample;                // empty: no sound
  std::vector<u8> sample_data;
};

struct Animation {
  std::string identity = "PXA";
  s32 frames = 24;
  s32 groups = 0;
  std::vector<Key> keys;
};

// Version 2014 writes the 32-byte key headers, 2015 and later the 288-byte ones.
std::vector<u8> WritePxa(const Animation& anim, u32 version);

}  // namespace authoring

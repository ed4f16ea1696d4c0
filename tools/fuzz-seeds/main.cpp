// orv-fuzz-seeds <game folder> <corpus folder>: writes the seeds of the fuzzers whose inputs
// are built objects rather than files, taken from the game folder's own content: the objects,
// zones and start of its levels (their level files), the prices, durabilities, counts and
// damages their scripts set, the items' icon sizes and the physics box of a converted model.
// Each fuzzer gets <corpus folder>/<fuzzer name>/ with inputs in its own byte layout (the
// comment at the top of each fuzzer), so that its runs start from the sample's situations: a
// fight with the guard, the brazier's fire, the bags filled with the level's items, the bow's
// arrows, a crate falling, a walk among the level's objects and through its zones.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/base/player_record.h"
#include "app/base/root_directory.h"
#include "app/files/lookup.h"
#include "app/sys/paths.h"
#include "engine/objects/ftl.h"
#include "engine/objects/object.h"
#include "engine/objects/physics_records.h"
#include "engine/physics/physics.h"
#include "game/persistence/level_content.h"
#include "game/persistence/level_file.h"
#include "platform/base/le.h"
#include "platform/fs/fs.h"
#include "platform/strings/strings.h"
#include "shell/core/startup.h"

namespace stdfs = std::filesystem;
namespace ps = platform::strings;

namespace {

// An input as the fuzzers read it: bytes, little-endian words and longs, floats by their bits.
struct Bytes {
  std::vector<u8> b;
  void Byte(s32 v) { b.push_back(static_cast<u8>(v)); }
  void Word(s32 v) { Byte(v & 0xFF), Byte((v >> 8) & 0xFF); }
  void Long(s64 v) { Word(static_cast<s32>(v & 0xFFFF)), Word(static_cast<s32>((v >> 16) & 0xFFFF)); }
  void Real(float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    Long(bits);
  }
  // A value read back as a signed byte times the scale.
  void Signed(float v, float scale) { Byte(static_cast<s8>(std::clamp(std::lround(v / scale), -127L, 127L))); }
  // The zone fuzzer's positions: a 16-bit value and a byte that keeps it unscaled.
  void Coordinate(float v) {
    Word(static_cast<s32>(std::clamp(std::lround(v), -32767L, 32767L)));
    Byte(1);
  }
};

struct Sample {
  std::string name;  // the level it comes from
  LEVEL_DATA level;
};

std::string g_out;
int g_written = 0;

void Write(const std::string& fuzzer, const std::string& name, const std::vector<u8>& bytes) {
  if (bytes.empty()) return;  // the level has nothing of the kind
  const stdfs::path dir = stdfs::path(g_out) / fuzzer;
  stdfs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ++g_written;
}

std::string Text(const std::string& path) {
  size_t size = 0;
  char* text = static_cast<char*>(PAK_FileLoadMallocText(path, &size));
  std::string s = text ? std::string(text, strnlen(text, size)) : std::string();
  std::free(text);
  return s;
}

// The model path of an entry below the game folder ("" when refused), and its kind.
std::string ModelPath(const KLF_OBJECT& o) {
  std::string path = o.model_path;
  return ORV_LEVELFILE_RebasePath(&path) ? path : std::string();
}
enum class Kind { kNpc, kItem, kFix };
Kind KindOf(const std::string& path) {
  const std::string up = ps::UpperAscii(path);
  if (up.find("\\ITEMS\\") != std::string::npos) return Kind::kItem;
  if (up.find("\\NPC\\") != std::string::npos) return Kind::kNpc;
  return Kind::kFix;
}

// The first number after a word of the object's class script ("SETPRICE 40"), or the
// fallback. Options ("-f") between them are passed over.
float ScriptNumber(const std::string& model, const char* word, float fallback) {
  std::string script = model;
  PathSetExtension(script, ".osl");
  const std::string text = ps::UpperAscii(Text(script));
  const size_t at = text.find(word);
  if (at == std::string::npos) return fallback;
  const char* p = text.c_str() + at + std::strlen(word);
  while (*p == ' ' || *p == '\t' || *p == '-' || (*p >= 'A' && *p <= 'Z')) ++p;
  char* end = nullptr;
  const float v = std::strtof(p, &end);
  return end != p ? v : fallback;
}

float Relative(const float a[3], const float b[3], int k) { return a[k] - b[k]; }

// The fuzzers' kind byte of an object (0 a character, 1 an item, 2 a fixed object; no script
// of the fuzzer's own).
s32 KindByte(Kind k) { return k == Kind::kNpc ? 0 : k == Kind::kItem ? 1 : 2; }

// A place as the combat and damage-zone fuzzers read it (a word, a byte of height, a word),
// keeping the level's distance from `from` about the centre of the fuzzer's square.
void Place(Bytes* in, const float pos[3], const float from[3], float centre, s32 height) {
  auto axis = [&](int k) {
    return static_cast<s32>(std::clamp(centre + Relative(pos, from, k), 0.0f, 2 * centre - 1));
  };
  in->Word(axis(0)), in->Byte(height), in->Word(axis(2));
}

// ---- the fuzzers' layouts -------------------------------------------------------------------

void ObjectPaths(const std::vector<Sample>& samples) {
  std::vector<std::string> words;
  for (const Sample& s : samples)
    for (const KLF_OBJECT& o : s.level.objects) {
      words.push_back(o.model_path);
      // The word a script names it by: its folder and name below its kind's folder.
      std::string name = o.model_path;
      PathSetExtension(name, "");
      const size_t cut = name.find_last_of('\\', name.find_last_of('\\') - 1);
      if (cut != std::string::npos) words.push_back(name.substr(cut + 1));
    }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  for (size_t i = 0; i < words.size(); ++i)
    Write("object_paths_fuzzer", "word" + std::to_string(i), std::vector<u8>(words[i].begin(), words[i].end()));
}

void Zones(const Sample& s) {
  Bytes in;
  in.Byte(1);  // just loaded
  const size_t paths = std::min<size_t>(s.level.paths.size(), 6);
  in.Byte(static_cast<s32>(paths));
  for (size_t p = 0; p < paths; ++p) {
    const KLF_PATH& path = s.level.paths[p];
    const size_t ways = std::min<size_t>(path.pathways.size(), 16);
    in.Byte(static_cast<s32>(ways));
    for (float c : path.pos) in.Coordinate(c);
    in.Long(path.height);
    in.Byte(path.zone_flags & 0xF);
    in.Byte(static_cast<s32>(std::clamp(path.fog_colour[0], 0.0f, 1.0f) * 255));
    in.Word(static_cast<s32>(std::clamp(path.clip_depth, 0.0f, 32767.0f)));
    for (size_t w = 0; w < ways; ++w) {
      for (float c : path.pathways[w].pos) in.Coordinate(c);
      in.Byte(path.pathways[w].flags % 3);
      in.Word(std::clamp(path.pathways[w].time_ms, 0, 32767));
    }
  }
  const size_t objects = std::min<size_t>(s.level.objects.size(), 40);
  in.Byte(static_cast<s32>(objects));
  for (size_t i = 0; i < objects; ++i) {
    const KLF_OBJECT& o = s.level.objects[i];
    const Kind k = KindOf(ModelPath(o));
    in.Byte(k == Kind::kItem ? 1 : k == Kind::kNpc ? 2 : 0);
    in.Byte(1);  // in the scene
    for (float c : o.pos) in.Coordinate(c);
  }
  // The player walks from the start along each zone's pathways, a frame at each.
  for (size_t p = 0; p < paths; ++p)
    for (const KLF_PATHWAY& w : s.level.paths[p].pathways) {
      in.Word(40);
      for (int k = 0; k < 3; ++k) in.Coordinate(s.level.paths[p].pos[k] + w.pos[k]);
      if (objects) in.Byte(0), in.Byte(0), in.Byte(1);
      if (paths) in.Byte(static_cast<s32>(p)), in.Long(w.time_ms);
      in.Byte(0);  // no edit
    }
  Write("zone_fuzzer", s.name, in.b);
}

// One object of the combat and damage-zone layouts: a character or thing of the level, near
// the place the fight is at.
struct Fighter {
  Kind kind;
  float life = 0, damages = 0, durability = 0, pos[3] = {};
};

std::vector<Fighter> Fighters(const Sample& s, size_t most) {
  std::vector<Fighter> out;
  // The player first, at the level's start.
  Fighter self{Kind::kNpc};
  self.life = 40;
  std::copy(std::begin(s.level.edit_pos), std::end(s.level.edit_pos), self.pos);
  out.push_back(self);
  for (const KLF_OBJECT& o : s.level.objects) {
    if (out.size() >= most) break;
    const std::string model = ModelPath(o);
    if (model.empty()) continue;
    Fighter f{KindOf(model)};
    f.life = ScriptNumber(model, "SETNPCSTAT LIFE", f.kind == Kind::kNpc ? 60 : 0);
    f.damages = ScriptNumber(model, "SETEQUIP DAMAGES", ScriptNumber(model, "SETNPCSTAT DAMAGES", 0));
    f.durability = ScriptNumber(model, "SETDURABILITY", 20);
    std::copy(std::begin(o.pos), std::end(o.pos), f.pos);
    out.push_back(f);
  }
  return out;
}

// The combat layout: objects (the player, then the level's, the second standing for the
// weapon), the equipment, then a fight: strikes at full charge, blows and damage in a sphere.
void Combat(const Sample& s) {
  const std::vector<Fighter> fighters = Fighters(s, 7);
  Bytes in;
  in.Byte(static_cast<s32>(fighters.size()));
  for (size_t i = 0; i < fighters.size(); ++i) {
    const Fighter& f = fighters[i];
    in.Byte(KindByte(f.kind));
    if (f.kind == Kind::kNpc || i == 0) {
      in.Byte(static_cast<s32>(std::clamp(f.life, 0.0f, 255.0f)));
      in.Byte(20);                                                            // mana
      in.Byte(5), in.Byte(5);                                                 // resistances
      in.Byte(static_cast<s32>(std::clamp(f.damages, 0.0f, 49.0f)));           // damages
      in.Byte(60), in.Byte(10), in.Byte(10), in.Byte(20), in.Byte(10), in.Byte(120);  // to hit .. reach
    } else if (f.kind == Kind::kItem) {
      in.Byte(1);  // a one-handed weapon's type bit
    }
    in.Byte(0), in.Byte(0);  // no poison
    const s32 durability = static_cast<s32>(std::clamp(f.durability + 20, 0.0f, 255.0f));
    in.Byte(durability), in.Byte(durability);
    in.Byte(i == 1 ? 3 : 2);  // material: metal for the weapon, flesh otherwise
    in.Byte(0);               // target
    in.Word(0);
    Place(&in, f.pos, fighters[0].pos, 300, 0);  // the fuzzer's square is 600 units wide
    // A triangle of three vertices about it, with the strike's action points on them.
    in.Byte(3);
    for (int v = 0; v < 3; ++v) in.Byte(128 + 20 * v), in.Byte(60 + 40 * v), in.Byte(128 - 10 * v);
    in.Byte(0);  // the face shown
    in.Byte(2);
    in.Byte(1 + 2 * 1), in.Byte(0);  // "HIT_1" on vertex 0
    in.Byte(1 + 2 * 2), in.Byte(2);  // "HIT_2" on vertex 2
    in.Byte(1);                      // origin
  }
  for (int slot = 0; slot < PLAYER_EQUIPMENT_SLOTS; ++slot) in.Byte(slot == 0 ? 1 : -1);  // the weapon held
  in.Byte(static_cast<s32>(std::clamp(fighters.size() > 1 ? fighters[1].damages : 3.0f, 0.0f, 255.0f)));
  in.Byte(10), in.Byte(10);
  const s32 target = fighters.size() > 2 ? 2 : 0;
  for (int round = 0; round < 3; ++round) {
    in.Word(400);
    in.Byte(5), in.Byte(2 + 0), in.Byte(2 + 1), in.Real(1.0f), in.Byte(0), in.Byte(0);  // the player's strike
    in.Word(400);
    in.Byte(6), in.Byte(2 + target), in.Byte(2 + 0), in.Word(300), in.Byte(0), in.Word(300), in.Real(0.8f), in.Byte(1);
    in.Word(400);
    in.Byte(1), in.Byte(2 + target), in.Word(300), in.Byte(0), in.Word(300);
    in.Real(fighters.size() > 1 ? std::max(fighters[1].damages, 1.0f) : 5.0f), in.Byte(2 + 0), in.Byte(0), in.Byte(1);
  }
  in.Word(100);
  in.Byte(4), in.Word(300), in.Byte(0), in.Word(300), in.Real(12), in.Byte(0), in.Word(150), in.Byte(1), in.Long(0),
      in.Byte(2);
  Write("combat_fuzzer", s.name, in.b);
}

// The damage-zone layout: the level's characters and things, then the fire of its burning
// objects (their touch damage, DAMAGER in their scripts) as zones at their places.
void DamageZones(const Sample& s) {
  const std::vector<Fighter> fighters = Fighters(s, 6);
  Bytes in;
  in.Byte(static_cast<s32>(fighters.size()));
  for (size_t i = 0; i < fighters.size(); ++i) {
    const Fighter& f = fighters[i];
    in.Byte(KindByte(f.kind));
    if (f.kind == Kind::kNpc || i == 0)
      in.Byte(static_cast<s32>(std::clamp(f.life, 0.0f, 255.0f))), in.Byte(20), in.Byte(5), in.Byte(5);
    in.Byte(0);
    Place(&in, f.pos, fighters[0].pos, 500, 0);  // the fuzzer's square is 1000 units wide
    in.Byte(3);
    for (int v = 0; v < 3; ++v) in.Byte(128 + 15 * v), in.Byte(40 * v), in.Byte(128);
  }
  for (const KLF_OBJECT& o : s.level.objects) {
    const std::string model = ModelPath(o);
    const float damage = model.empty() ? 0 : ScriptNumber(model, "DAMAGER", 0);
    if (damage <= 0) continue;
    for (int round = 0; round < 8; ++round) {
      Place(&in, o.pos, s.level.edit_pos, 500, 20);
      in.Real(damage), in.Byte(0), in.Word(80), in.Long(1000), in.Byte(-1), in.Byte(round % 4), in.Byte(0), in.Long(1);
      for (int k = 0; k < 10; ++k) in.Byte(0);  // none spared
      in.Word(50), in.Word(250);
    }
  }
  Write("damage_zones_fuzzer", s.name, in.b);
}

// The inventory layout: the level's items (an arrow stack, a potion or gold for each as the
// fuzzer's three kinds, their counts, stack sizes and prices from their scripts, their
// footprints from their icons), a chest and a shop, then the bags filled, sorted and emptied.
void Inventory(const Sample& s) {
  Bytes in;
  in.Byte(1), in.Byte(2), in.Byte(30), in.Byte(25);  // all bags shown, 3 bags, intuition, gold
  in.Byte(2);
  in.Byte(0), in.Byte(4), in.Byte(3);  // the chest
  in.Byte(1), in.Byte(5), in.Byte(4);  // a shop
  std::vector<std::vector<s32>> items;
  for (const KLF_OBJECT& o : s.level.objects) {
    const std::string model = ModelPath(o);
    if (model.empty() || KindOf(model) != Kind::kItem || items.size() >= 24) continue;
    const std::string up = ps::UpperAscii(model);
    const s32 kind = up.find("GOLD") != std::string::npos ? 2 : up.find("ARROW") != std::string::npos ? 0 : 1;
    std::string icon = model;
    PathSetExtension(icon, "");
    icon += "[icon].bmp";
    size_t size = 0;
    u8* bmp = static_cast<u8*>(PAK_FileLoadMalloc(icon, &size));
    const s32 w = bmp && size >= 26 ? static_cast<s32>(le::get32(bmp + 18)) : 32;
    const s32 h = bmp && size >= 26 ? std::abs(static_cast<s32>(le::get32(bmp + 22))) : 32;
    std::free(bmp);
    const s32 cells_w = std::clamp((w + 31) / 32, 1, 3), cells_h = std::clamp((h + 31) / 32, 1, 3);
    const s32 stack = static_cast<s32>(ScriptNumber(model, "SETMAXCOUNT", 1));
    items.push_back({kind, (cells_w - 1) + 3 * (cells_h - 1), std::max(stack, 1) - 1, std::max(stack, 1) - 1,
                     static_cast<s32>(std::clamp(ScriptNumber(model, "SETPRICE", 1), 0.0f, 255.0f)),
                     up.find("WEAPON") != std::string::npos ? 1 : up.find("ARMOR") != std::string::npos ? 6 : 0});
  }
  in.Byte(static_cast<s32>(items.size()));
  for (const std::vector<s32>& item : items)
    for (s32 v : item) in.Byte(v);
  for (size_t i = 0; i < items.size(); ++i) in.Byte(0), in.Byte(static_cast<s32>(i)), in.Byte(0);  // into the bags
  for (size_t i = 0; i < items.size(); i += 2) in.Byte(1), in.Byte(static_cast<s32>(i)), in.Byte(1);  // into the shop
  in.Byte(4), in.Byte(0), in.Byte(0), in.Byte(1);  // sorted
  in.Byte(5), in.Byte(0), in.Byte(0);              // everything taken
  Write("inventory_fuzzer", s.name, in.b);
}

// The thrown-objects layout: the bow's arrows shot from the start at each character of the
// level, at the arrows' damage, with frames of flight after each.
void Thrown(const Sample& s) {
  float damage = 3;
  for (const KLF_OBJECT& o : s.level.objects) {
    const std::string model = ModelPath(o);
    if (!model.empty() && ps::UpperAscii(model).find("ARROW") != std::string::npos)
      damage = ScriptNumber(model, "SETEQUIP DAMAGES", damage);
  }
  Bytes in;
  for (const KLF_OBJECT& o : s.level.objects) {
    const std::string model = ModelPath(o);
    if (model.empty() || KindOf(model) != Kind::kNpc) continue;
    in.Byte(0);
    in.Byte(0), in.Byte(0), in.Byte(0);  // from the fuzzer's start
    const float dx = Relative(o.pos, s.level.edit_pos, 0), dz = Relative(o.pos, s.level.edit_pos, 2);
    const float len = std::max(std::sqrt(dx * dx + dz * dz), 1.0f);
    in.Signed(dx / len * 100, 8), in.Signed(-5, 8), in.Signed(dz / len * 100, 8);
    in.Byte(64);  // speed 1
    in.Byte(static_cast<s32>(std::clamp(damage * 64, 0.0f, 255.0f)));
    in.Byte(1);  // the player's
    for (int frame = 0; frame < 6; ++frame) in.Byte(6), in.Byte(40);
  }
  Write("thrown_objects_fuzzer", s.name, in.b);
}

// The falling-box layout: the physics box of each movable item's converted model (its cache),
// dropped from half a metre, frames of 16 ms after.
void FallingBoxes() {
  int n = 0;
  for (const char* model : {"graph\\obj3d\\interactive\\items\\provisions\\small_crate\\small_crate.FTL",
                            "graph\\obj3d\\interactive\\items\\weapons\\sword\\sword.FTL",
                            "graph\\obj3d\\interactive\\items\\magic\\potion\\potion.FTL"}) {
    HV3DOBJ* obj = ORV_FTL_Load(model, model, nullptr);
    if (!obj) continue;
    HOLVA_PhysBoxBuild(obj);
    if (obj->pbox && obj->pbox->points.size() >= 2) {
      const std::vector<PHYS_POINT>& points = obj->pbox->points;
      Bytes in;
      in.Byte(static_cast<s32>(std::min<size_t>(points.size(), PHYS_BOX_MAX_POINTS)) - 2);
      in.Signed(0, 2), in.Signed(-10, 0.5f), in.Signed(0, 2);
      for (size_t i = 0; i < points.size() && i < PHYS_BOX_MAX_POINTS; ++i) {
        for (float c : {points[i].initpos.x, points[i].initpos.y, points[i].initpos.z}) in.Signed(c, 0.5f);
        in.Byte(0), in.Byte(0), in.Byte(0);
        in.Signed(0, 4), in.Signed(8, 4), in.Signed(0, 4);
        in.Byte(64);
      }
      in.Byte(0);
      for (int frame = 0; frame < 40; ++frame) in.Byte(4), in.Byte(32);
      Write("falling_box_fuzzer", "model" + std::to_string(n++), in.b);
    }
    HOLVA_FreeObject(obj);
  }
}

// The collision layout: a flat floor, the level's objects placed on its tiles as they stand
// about the start (characters, doors, platforms), and walks from the start towards each.
void Collision(const Sample& s) {
  Bytes in;
  for (int i = 0; i < 16; ++i) in.Byte(0);  // a flat floor
  in.Byte(1), in.Byte(5), in.Byte(5), in.Byte(4);  // one pillar
  std::vector<std::pair<s32, s32>> tiles;
  Bytes objects;
  for (const KLF_OBJECT& o : s.level.objects) {
    const std::string model = ModelPath(o);
    if (model.empty() || tiles.size() >= 6) continue;
    const Kind k = KindOf(model);
    if (k == Kind::kItem) continue;
    const std::string up = ps::UpperAscii(model);
    const s32 bits = (up.find("DOOR") != std::string::npos ? 16 : 0) |
                     (up.find("LIFT") != std::string::npos || up.find("PLATFORM") != std::string::npos ? 4 : 0);
    const s32 tx = std::clamp(8 + static_cast<s32>(Relative(o.pos, s.level.edit_pos, 0) / 100), 2, 13);
    const s32 tz = std::clamp(8 + static_cast<s32>(Relative(o.pos, s.level.edit_pos, 2) / 100), 2, 13);
    objects.Byte(k == Kind::kNpc ? 1 : 0), objects.Byte(bits), objects.Byte(tx - 2), objects.Byte(tz - 2);
    objects.Byte(k == Kind::kNpc ? 30 : 40), objects.Byte(k == Kind::kNpc ? 160 : 180);
    tiles.emplace_back(tx, tz);
  }
  in.Byte(static_cast<s32>(tiles.size()));
  in.b.insert(in.b.end(), objects.b.begin(), objects.b.end());
  for (const auto& [tx, tz] : tiles) {
    in.Byte(8 - 1), in.Byte(8 - 1), in.Byte(50), in.Byte(0), in.Byte(50);
    in.Byte(15), in.Byte(125);  // the player's cylinder: radius 40, height 170
    in.Word((tx - 8) * 100), in.Word((tz - 8) * 100), in.Byte(0);
    in.Byte(25), in.Word(0), in.Byte(0);
  }
  Write("collision_fuzzer", s.name, in.b);
}

bool LoadLevel(const std::string& name, Sample* out) {
  const std::string klf = KREPA_RootDirectory + "Graph\\Levels\\" + name + "\\" + name + ".klf";
  std::string llf = klf;
  PathSetExtension(llf, ".llf");
  size_t size = 0;
  u8* bytes = static_cast<u8*>(PAK_FileLoadMalloc(klf, &size));
  std::string error;
  const bool ok = bytes && KLF_Read(bytes, size, PAK_FileExists(llf) != 0, &out->level, &error);
  std::free(bytes);
  out->name = name;
  if (!ok) std::fprintf(stderr, "orv-fuzz-seeds: %s cannot be read: %s\n", klf.c_str(), error.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orv-fuzz-seeds <game folder> <corpus folder>\n");
    return 2;
  }
  g_out = stdfs::absolute(argv[2]).string();
  platform::fs::SetGameDirectory(argv[1]);
  KREPA_RootDirectory = ps::UpperAscii(platform::fs::CurrentDirectoryGamePath());
  PAK_ResetLookup();
  if (!KREPA_MountArchives()) {
    std::fprintf(stderr, "orv-fuzz-seeds: the archives of %s cannot be mounted\n", argv[1]);
    return 1;
  }
  std::vector<Sample> samples;
  for (const char* name : {"Level1", "Level10"}) {
    Sample s;
    if (LoadLevel(name, &s)) samples.push_back(std::move(s));
  }
  if (samples.empty()) return 1;
  ObjectPaths(samples);
  for (const Sample& s : samples) {
    Zones(s);
    Combat(s);
    DamageZones(s);
    Inventory(s);
    Thrown(s);
    Collision(s);
  }
  FallingBoxes();
  std::printf("orv-fuzz-seeds: %d seeds\n", g_written);
  return 0;
}

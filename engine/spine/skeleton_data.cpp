// Reads the Spine 3.6-3.8 JSON skeleton format into SkeletonData. The reader
// keeps the first problem it meets and gives up, so a malformed file is
// reported with one precise reason.
#include "engine/spine/skeleton_data.hpp"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/json_document.hpp"

namespace pw::spine {

// The "where" strings name a part of a refused file in its one log line; a skeleton is
// read once, so building them piece by piece costs nothing worth the clutter.
// NOLINTBEGIN(performance-inefficient-string-concatenation)
namespace {

using rapidjson::Value;

// Turns one parsed JSON document into SkeletonData. Names become indices while reading, so the
// order is fixed: version, bones, slots, skins, animations, each looking up what the earlier steps
// stored. Every step returns false on failure and its caller passes that straight up, leaving the
// reason in the caller's error string.
class JsonReader {
 public:
  // Keeps a reference to error, so that string must outlive the reader and be empty at the start,
  // or fail would keep the old text.
  JsonReader(float scale, std::string& error) : _scale(scale), _error(error) {}

  bool read(const rapidjson::Document& doc, SkeletonData& data);

 private:
  // Returns false so that a refusal can be written as one return statement.
  bool fail(std::string message) {
    if (_error.empty()) {
      _error = std::move(message);
    }
    return false;
  }

  // A missing key is no error for these helpers: a float takes the fallback, a string becomes
  // empty, a colour keeps what out held and a curve becomes linear.
  bool readFloat(const Value& object, const char* key, float fallback, float& out, const std::string& where);
  bool readString(const Value& object, const char* key, std::string& out, const std::string& where);
  bool readColor(const Value& object, const char* key, Color4F& out, const std::string& where);
  bool readCurve(const Value& key, Curve& out, const std::string& where);
  // The caller carries previous from key to key and starts it at 0 for each timeline.
  bool readKeyTime(const Value& key, float previous, float& out, const std::string& where);

  bool readVersion(const rapidjson::Document& doc, SkeletonData& data);
  bool readBones(const Value& bones, SkeletonData& data);
  bool readSlots(const Value& slots, SkeletonData& data);
  bool readSkins(const Value& skins, SkeletonData& data);
  bool readSkinSlots(const Value& slots, Skin& skin, const SkeletonData& data);
  bool readAttachment(const Value& value, const std::string& key, RegionAttachment& out,
                      const std::string& where);
  bool readAnimation(const std::string& name, const Value& value, const SkeletonData& data, Animation& out);
  bool readBoneTimelines(const Value& bones, const SkeletonData& data, Animation& out,
                         const std::string& where);
  bool readSlotTimelines(const Value& slots, const SkeletonData& data, Animation& out,
                         const std::string& where);
  bool readDrawOrder(const Value& keys, const SkeletonData& data, Animation& out, const std::string& where);
  bool checkAttachmentNames(const SkeletonData& data);

  // Multiplies lengths, positions and sizes: bones, attachments and translate keys. Angles, shear
  // and scale factors are left as the file has them.
  float _scale;
  std::string& _error;
  float _missingScaleKey = 1.0f;  // What a scale key without x or y means (1 from 3.8 on, 0 before).
};

// An empty array, an empty object or null asks for nothing and is let through, so a file that
// merely lists an empty "ik" still loads. Any other value counts as present, even false or 0.
[[nodiscard]] bool isUnsupportedAndPresent(const Value& object, const char* key) {
  if (!object.HasMember(key)) {
    return false;
  }
  const Value& value = object[key];
  if (value.IsArray()) {
    return !value.Empty();
  }
  if (value.IsObject()) {
    return value.MemberCount() != 0;
  }
  return !value.IsNull();
}

// A JSON number as a float; false when it does not fit one.
[[nodiscard]] bool toFloat(const Value& number, float& out) {
  const double value = number.GetDouble();
  // Written as a negated comparison so that NaN is refused too. 1e39 exceeds the largest float,
  // about 3.4e38, and leaves out untouched.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

// The value of one hex digit in either case, or -1 for another character: 'b' gives 11.
[[nodiscard]] int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool JsonReader::readFloat(const Value& object, const char* key, float fallback, float& out,
                           const std::string& where) {
  // Only a missing key takes the fallback; a key that is present but null fails the number test
  // below.
  if (!object.HasMember(key)) {
    out = fallback;
    return true;
  }
  const Value& value = object[key];
  if (!value.IsNumber()) {
    return fail(where + ": \"" + key + "\" is not a number");
  }
  if (!toFloat(value, out)) {
    return fail(where + ": \"" + key + "\" is out of range");
  }
  return true;
}

bool JsonReader::readString(const Value& object, const char* key, std::string& out,
                            const std::string& where) {
  // Null reads like a missing key. Attachment keys rely on this: a null name becomes the empty
  // name, which hides the slot.
  if (!object.HasMember(key) || object[key].IsNull()) {
    out.clear();
    return true;
  }
  const Value& value = object[key];
  if (!value.IsString()) {
    return fail(where + ": \"" + key + "\" is not a string");
  }
  // The explicit length keeps text after an embedded NUL, which a plain C string copy would cut
  // off.
  out.assign(value.GetString(), value.GetStringLength());
  return true;
}

bool JsonReader::readColor(const Value& object, const char* key, Color4F& out, const std::string& where) {
  // Leaves out alone, so the default the caller put there stands.
  if (!object.HasMember(key)) {
    return true;
  }
  const Value& value = object[key];
  // A value that is not a string gets length 0 and so fails the same test as a string of the wrong
  // length.
  const size_t length = value.IsString() ? value.GetStringLength() : 0;
  if (length != 8 && length != 6) {
    return fail(where + ": \"" + key + "\" is not an RRGGBBAA colour");
  }
  const char* text = value.GetString();
  // Alpha starts at 1, so a colour of six digits is opaque.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < length / 2; ++i) {
    const int high = hexDigit(text[2 * i]);
    const int low = hexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      return fail(where + ": \"" + key + "\" is not an RRGGBBAA colour");
    }
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = Color4F(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// The curve belongs to the segment that starts at this key. It may be a name, an array of four
// numbers, or a number with its companions c2 to c4; key must already be known to be an object.
bool JsonReader::readCurve(const Value& key, Curve& out, const std::string& where) {
  out = Curve::linear();
  if (!key.HasMember("curve")) {
    return true;
  }
  const Value& curve = key["curve"];
  float c[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  if (curve.IsString()) {
    const std::string name(curve.GetString(), curve.GetStringLength());
    if (name == "stepped") {
      out = Curve::stepped();
    } else if (name != "linear") {
      return fail(where + ": unknown curve \"" + name + "\"");
    }
    return true;
  }
  if (curve.IsArray()) {  // 3.6 and 3.7: [cx1, cy1, cx2, cy2].
    if (curve.Size() != 4) {
      return fail(where + ": a bezier curve needs four numbers");
    }
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
      if (!curve[i].IsNumber() || !toFloat(curve[i], c[i])) {
        return fail(where + ": a bezier curve needs four numbers");
      }
    }
  } else if (curve.IsNumber()) {  // 3.8: curve, c2, c3, c4.
    if (!toFloat(curve, c[0])) {
      return fail(where + ": \"curve\" is out of range");
    }
    // The number in "curve" is cx1, and c2, c3 and c4 are cy1, cx2 and cy2. A key with curve 0.25
    // and c3 0.75 alone gives the control points (0.25, 0) and (0.75, 1).
    if (!readFloat(key, "c2", 0.0f, c[1], where) || !readFloat(key, "c3", 1.0f, c[2], where) ||
        !readFloat(key, "c4", 1.0f, c[3], where)) {
      return false;
    }
  } else {
    return fail(where + ": \"curve\" is neither a name nor a bezier");
  }
  // The sampled polyline needs x to grow with t, which holds for control x in [0, 1].
  if (c[0] < 0.0f || c[0] > 1.0f || c[2] < 0.0f || c[2] > 1.0f) {
    return fail(where + ": bezier control x outside [0, 1]");
  }
  // The control y values are not limited, so an eased value may overshoot either end of its
  // segment.
  out = Curve::bezier(c[0], c[1], c[2], c[3]);
  return true;
}

// Comes first in the callers' chains, because it also proves that the key is an object, which the
// member lookups after it need.
bool JsonReader::readKeyTime(const Value& key, float previous, float& out, const std::string& where) {
  if (!key.IsObject()) {
    return fail(where + ": a key is not an object");
  }
  if (!readFloat(key, "time", 0.0f, out, where)) {
    return false;
  }
  // previous is never below 0, so the next test would refuse this as well; testing here gives the
  // more exact reason.
  if (out < 0.0f) {
    return fail(where + ": negative key time");
  }
  // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 is refused. The order also lets
  // readAnimation take the last key as the latest.
  if (out < previous) {
    return fail(where + ": key times go backwards");
  }
  return true;
}

// Must run before the animations are read, since it decides what an incomplete scale key means.
bool JsonReader::readVersion(const rapidjson::Document& doc, SkeletonData& data) {
  if (doc.HasMember("skeleton")) {
    const Value& skeleton = doc["skeleton"];
    if (!skeleton.IsObject()) {
      return fail("\"skeleton\" is not an object");
    }
    if (!readString(skeleton, "spine", data.version, "skeleton")) {
      return false;
    }
  }
  // Only the first two numbers of the version count: "3.8.75" gives major 3 and minor 8.
  int major = 0;
  int minor = 0;
  if (data.version.empty()) {
    // Without a version the skins' form tells the editor generation apart.
    minor = doc.HasMember("skins") && doc["skins"].IsArray() ? 8 : 7;
    major = 3;
  } else if (std::sscanf(data.version.c_str(), "%d.%d", &major, &minor) != 2) {
    return fail("unreadable version \"" + data.version + "\"");
  }
  if (major != 3) {
    return fail("Spine version " + data.version + " is not a 3.x file");
  }
  // Applies to the keys of scale timelines only; a bone's or an attachment's own missing scale is
  // 1 in every version.
  _missingScaleKey = minor >= 8 ? 1.0f : 0.0f;
  return true;
}

// A bone's index in data.bones is what children, slots and timelines refer to, so bones are kept
// in file order.
bool JsonReader::readBones(const Value& bones, SkeletonData& data) {
  if (!bones.IsArray()) {
    return fail("\"bones\" is not an array");
  }
  for (const Value& value : bones.GetArray()) {
    // Messages name the bone by its position until its name is known, and by name from then on.
    const std::string where = "bone " + std::to_string(data.bones.size());
    if (!value.IsObject()) {
      return fail(where + " is not an object");
    }
    BoneData bone;
    if (!readString(value, "name", bone.name, where)) {
      return false;
    }
    if (bone.name.empty()) {
      return fail(where + " has no name");
    }
    const std::string named = "bone \"" + bone.name + "\"";
    // findBone returns the first match, so a second bone of the same name could never be reached.
    if (data.findBone(bone.name) >= 0) {
      return fail(named + " appears twice");
    }
    std::string parent;
    if (!readString(value, "parent", parent, named)) {
      return false;
    }
    if (!parent.empty()) {
      // The bone itself is not in the list yet, so it cannot be its own parent. Every parent index
      // is therefore lower than the child's, which rules out cycles and lets a single forward pass
      // meet parents first.
      bone.parent = data.findBone(parent);
      if (bone.parent < 0) {
        return fail(named + ": parent \"" + parent + "\" is not an earlier bone");
      }
    }
    std::string transform;
    if (!readString(value, "transform", transform, named)) {
      return false;
    }
    // Other modes would change how the parent's transform is inherited, so the file is refused
    // rather than posed differently from what it asks.
    if (!transform.empty() && transform != "normal") {
      return fail(named + ": transform mode \"" + transform + "\" is not supported");
    }
    if (!readFloat(value, "length", 0.0f, bone.length, named) ||
        !readFloat(value, "x", 0.0f, bone.x, named) || !readFloat(value, "y", 0.0f, bone.y, named) ||
        !readFloat(value, "rotation", 0.0f, bone.rotation, named) ||
        !readFloat(value, "scaleX", 1.0f, bone.scaleX, named) ||
        !readFloat(value, "scaleY", 1.0f, bone.scaleY, named) ||
        !readFloat(value, "shearX", 0.0f, bone.shearX, named) ||
        !readFloat(value, "shearY", 0.0f, bone.shearY, named)) {
      return false;
    }
    // Only distances take the load scale: with 0.5 an x of 100 becomes 50, while scaleX and the
    // angles stay. Scaling those as well would shrink children twice.
    bone.length *= _scale;
    bone.x *= _scale;
    bone.y *= _scale;
    data.bones.push_back(std::move(bone));
  }
  // An empty array gets through the loop, so it is refused here.
  if (data.bones.empty()) {
    return fail("the skeleton has no bones");
  }
  return true;
}

// Needs the bones already read. A slot's index is also its place in the setup draw order, from
// which readDrawOrder counts its offsets.
bool JsonReader::readSlots(const Value& slots, SkeletonData& data) {
  if (!slots.IsArray()) {
    return fail("\"slots\" is not an array");
  }
  for (const Value& value : slots.GetArray()) {
    const std::string where = "slot " + std::to_string(data.slots.size());
    if (!value.IsObject()) {
      return fail(where + " is not an object");
    }
    SlotData slot;
    if (!readString(value, "name", slot.name, where)) {
      return false;
    }
    if (slot.name.empty()) {
      return fail(where + " has no name");
    }
    const std::string named = "slot \"" + slot.name + "\"";
    if (data.findSlot(slot.name) >= 0) {
      return fail(named + " appears twice");
    }
    std::string bone;
    if (!readString(value, "bone", bone, named)) {
      return false;
    }
    // A missing "bone" reads as an empty name, which no bone can have, so it ends in the same
    // failure as an unknown one.
    slot.bone = data.findBone(bone);
    if (slot.bone < 0) {
      return fail(named + ": bone \"" + bone + "\" does not exist");
    }
    if (!readColor(value, "color", slot.color, named)) {
      return false;
    }
    // The key's mere presence is enough to refuse the slot, even with a null value.
    if (value.HasMember("dark")) {
      return fail(named + ": two-colour tinting is not supported");
    }
    // Only the name is stored; the skins are not read yet, so checkAttachmentNames tests it at the
    // end.
    if (!readString(value, "attachment", slot.attachment, named)) {
      return false;
    }
    std::string blend;
    if (!readString(value, "blend", blend, named)) {
      return false;
    }
    // No name and "normal" leave the slot's default blend; any further mode is refused.
    if (blend == "additive") {
      slot.blend = BlendMode::Additive;
    } else if (!blend.empty() && blend != "normal") {
      return fail(named + ": blend mode \"" + blend + "\" is not supported");
    }
    data.slots.push_back(std::move(slot));
  }
  return true;
}

// key is the attachment's name within the slot. Reads region attachments only, with positions and
// sizes already in scaled units when it returns.
bool JsonReader::readAttachment(const Value& value, const std::string& key, RegionAttachment& out,
                                const std::string& where) {
  if (!value.IsObject()) {
    return fail(where + " is not an object");
  }
  std::string type;
  if (!readString(value, "type", type, where)) {
    return false;
  }
  // A missing type means a region; every other kind, such as a mesh, is refused by name.
  if (!type.empty() && type != "region") {
    return fail(where + ": attachment type \"" + type + "\" is not supported");
  }
  if (!readString(value, "name", out.name, where) || !readString(value, "path", out.path, where)) {
    return false;
  }
  // The fallbacks run in this order: key to name, then name to path. Key "head" with nothing else
  // looks for region "head"; key "head" with name "head_big" looks for "head_big".
  if (out.name.empty()) {
    out.name = key;
  }
  if (out.path.empty()) {
    out.path = out.name;
  }
  if (!readFloat(value, "x", 0.0f, out.x, where) || !readFloat(value, "y", 0.0f, out.y, where) ||
      !readFloat(value, "rotation", 0.0f, out.rotation, where) ||
      !readFloat(value, "scaleX", 1.0f, out.scaleX, where) ||
      !readFloat(value, "scaleY", 1.0f, out.scaleY, where) ||
      !readFloat(value, "width", 32.0f, out.width, where) ||
      !readFloat(value, "height", 32.0f, out.height, where) || !readColor(value, "color", out.color, where)) {
    return false;
  }
  // Tests the file's own numbers, before the load scale is applied. A missing width or height has
  // become 32 by now and passes.
  if (out.width <= 0.0f || out.height <= 0.0f) {
    return fail(where + ": width and height must be positive");
  }
  // Place and size are scaled here, while scaleX and scaleY stay plain factors.
  out.x *= _scale;
  out.y *= _scale;
  out.width *= _scale;
  out.height *= _scale;
  return true;
}

// Fills one skin. Both skin formats share this form of slot names holding attachments, so both
// branches of readSkins end up here.
bool JsonReader::readSkinSlots(const Value& slots, Skin& skin, const SkeletonData& data) {
  const std::string where = "skin \"" + skin.name + "\"";
  if (!slots.IsObject()) {
    return fail(where + " is not an object");
  }
  // One entry per slot, indexed like data.slots, so slots the skin does not mention get an empty
  // one. This is why all slots must be read before any skin.
  skin.attachments.resize(data.slots.size());
  for (const auto& slotEntry : slots.GetObject()) {
    const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
    const int slot = data.findSlot(slotName);
    if (slot < 0) {
      return fail(where + ": slot \"" + slotName + "\" does not exist");
    }
    if (!slotEntry.value.IsObject()) {
      return fail(where + ", slot \"" + slotName + "\" is not an object");
    }
    for (const auto& entry : slotEntry.value.GetObject()) {
      const std::string key(entry.name.GetString(), entry.name.GetStringLength());
      RegionAttachment attachment;
      if (!readAttachment(entry.value, key, attachment, where + ", attachment \"" + key + "\"")) {
        return false;
      }
      // Stored under the JSON key, not under the attachment's own name, because slots and
      // timelines ask by key. If a key appears twice, the later entry replaces the earlier.
      skin.attachments[static_cast<size_t>(slot)].insert_or_assign(key, std::move(attachment));
    }
  }
  return true;
}

// Brings both file forms into the same list, then checks names and order for the two together.
bool JsonReader::readSkins(const Value& skins, SkeletonData& data) {
  if (skins.IsArray()) {  // 3.8: [{"name": ..., "attachments": {...}}].
    for (const Value& value : skins.GetArray()) {
      if (!value.IsObject()) {
        return fail("a skin is not an object");
      }
      Skin skin;
      if (!readString(value, "name", skin.name, "skin")) {
        return false;
      }
      if (skin.name.empty()) {
        return fail("a skin has no name");
      }
      // Ignoring these would load a skin that lacks part of what it asks for, so only empty lists
      // pass.
      for (const char* key : {"bones", "ik", "transform", "path"}) {
        if (isUnsupportedAndPresent(value, key)) {
          return fail("skin \"" + skin.name + "\": skin " + key + " are not supported");
        }
      }
      if (value.HasMember("attachments")) {
        if (!readSkinSlots(value["attachments"], skin, data)) {
          return false;
        }
      } else {
        // A skin without attachments still gets one empty entry per slot, so lookups by slot index
        // work alike for every skin.
        skin.attachments.resize(data.slots.size());
      }
      data.skins.push_back(std::move(skin));
    }
  } else if (skins.IsObject()) {  // 3.6 and 3.7: {"default": {slot: {...}}}.
    for (const auto& entry : skins.GetObject()) {
      Skin skin;
      skin.name.assign(entry.name.GetString(), entry.name.GetStringLength());
      if (!readSkinSlots(entry.value, skin, data)) {
        return false;
      }
      data.skins.push_back(std::move(skin));
    }
  } else {
    return fail("\"skins\" is neither an array nor an object");
  }
  // Compares each pair once. Unique names also mean that at most one skin is called "default".
  for (size_t i = 0; i < data.skins.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (data.skins[i].name == data.skins[j].name) {
        return fail("skin \"" + data.skins[i].name + "\" appears twice");
      }
    }
  }
  // Moves the default skin to the front, the only place getDefaultSkin looks. The others keep
  // their order: red, default, blue becomes default, red, blue.
  std::stable_partition(data.skins.begin(), data.skins.end(),
                        [](const Skin& skin) { return skin.name == "default"; });
  return true;
}

// Appends one timeline per bone and type to out, with the bone's name already turned into its
// index.
bool JsonReader::readBoneTimelines(const Value& bones, const SkeletonData& data, Animation& out,
                                   const std::string& where) {
  if (!bones.IsObject()) {
    return fail(where + ": \"bones\" is not an object");
  }
  for (const auto& boneEntry : bones.GetObject()) {
    const std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
    const std::string boneWhere = where + ", bone \"" + boneName + "\"";
    const int bone = data.findBone(boneName);
    if (bone < 0) {
      return fail(boneWhere + " does not exist");
    }
    if (!boneEntry.value.IsObject()) {
      return fail(boneWhere + " is not an object");
    }
    for (const auto& timelineEntry : boneEntry.value.GetObject()) {
      const std::string type(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
      const std::string timelineWhere = boneWhere + ", " + type;
      const Value& keys = timelineEntry.value;
      if (!keys.IsArray()) {
        return fail(timelineWhere + " is not an array");
      }
      // Starts again for each timeline, because times need to rise only within one.
      float previous = 0.0f;
      if (type == "rotate") {
        RotateTimeline timeline;
        timeline.bone = bone;
        for (const Value& value : keys.GetArray()) {
          RotateKey key;
          if (!readKeyTime(value, previous, key.time, timelineWhere) ||
              !readFloat(value, "angle", 0.0f, key.angle, timelineWhere) ||
              !readCurve(value, key.curve, timelineWhere)) {
            return false;
          }
          previous = key.time;
          timeline.keys.push_back(key);
        }
        // Timelines without keys are dropped, so that readAnimation can call back() on every
        // stored one.
        if (!timeline.keys.empty()) {
          out.rotates.push_back(std::move(timeline));
        }
        // Rotation has a single value per key and is finished here; the types below share the x
        // and y reading.
        continue;
      }
      BoneVec2Timeline timeline;
      timeline.bone = bone;
      // The value of a missing x or y. For translate and shear 0 means no change from the setup
      // pose; scale replaces it, as its values are multiplied.
      float fallback = 0.0f;
      // Stays 1 for scale and shear, whose values are factors and angles rather than distances.
      float unit = 1.0f;
      if (type == "translate") {
        timeline.kind = BoneVec2Timeline::Kind::Translate;
        unit = _scale;
      } else if (type == "scale") {
        timeline.kind = BoneVec2Timeline::Kind::Scale;
        fallback = _missingScaleKey;
      } else if (type == "shear") {
        timeline.kind = BoneVec2Timeline::Kind::Shear;
      } else {
        return fail(timelineWhere + ": this bone timeline is not supported");
      }
      for (const Value& value : keys.GetArray()) {
        Vec2Key key;
        if (!readKeyTime(value, previous, key.time, timelineWhere) ||
            !readFloat(value, "x", fallback, key.x, timelineWhere) ||
            !readFloat(value, "y", fallback, key.y, timelineWhere) ||
            !readCurve(value, key.curve, timelineWhere)) {
          return false;
        }
        // With a load scale of 0.5, a translate key of x 40 becomes 20, in step with the scaled
        // bone positions.
        key.x *= unit;
        key.y *= unit;
        previous = key.time;
        timeline.keys.push_back(key);
      }
      if (!timeline.keys.empty()) {
        out.vec2s.push_back(std::move(timeline));
      }
    }
  }
  return true;
}

// Works like readBoneTimelines, for the two slot timelines: which attachment shows, and its
// colour.
bool JsonReader::readSlotTimelines(const Value& slots, const SkeletonData& data, Animation& out,
                                   const std::string& where) {
  if (!slots.IsObject()) {
    return fail(where + ": \"slots\" is not an object");
  }
  for (const auto& slotEntry : slots.GetObject()) {
    const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
    const std::string slotWhere = where + ", slot \"" + slotName + "\"";
    const int slot = data.findSlot(slotName);
    if (slot < 0) {
      return fail(slotWhere + " does not exist");
    }
    if (!slotEntry.value.IsObject()) {
      return fail(slotWhere + " is not an object");
    }
    for (const auto& timelineEntry : slotEntry.value.GetObject()) {
      const std::string type(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
      const std::string timelineWhere = slotWhere + ", " + type;
      const Value& keys = timelineEntry.value;
      if (!keys.IsArray()) {
        return fail(timelineWhere + " is not an array");
      }
      float previous = 0.0f;
      if (type == "attachment") {
        AttachmentTimeline timeline;
        timeline.slot = slot;
        // No curve is read for these keys: attachments switch at the key's time, with nothing to
        // ease between them. An empty name hides the slot.
        for (const Value& value : keys.GetArray()) {
          AttachmentKey key;
          if (!readKeyTime(value, previous, key.time, timelineWhere) ||
              !readString(value, "name", key.name, timelineWhere)) {
            return false;
          }
          previous = key.time;
          timeline.keys.push_back(std::move(key));
        }
        if (!timeline.keys.empty()) {
          out.attachments.push_back(std::move(timeline));
        }
      } else if (type == "color") {
        ColorTimeline timeline;
        timeline.slot = slot;
        for (const Value& value : keys.GetArray()) {
          ColorKey key;
          // A key without "color" keeps the white that ColorKey starts with.
          if (!readKeyTime(value, previous, key.time, timelineWhere) ||
              !readColor(value, "color", key.color, timelineWhere) ||
              !readCurve(value, key.curve, timelineWhere)) {
            return false;
          }
          previous = key.time;
          timeline.keys.push_back(key);
        }
        if (!timeline.keys.empty()) {
          out.colors.push_back(std::move(timeline));
        }
      } else {
        // Refusing unknown types keeps a file from loading with part of its motion missing.
        return fail(timelineWhere + ": this slot timeline is not supported");
      }
    }
  }
  return true;
}

// Turns each key's offsets into a complete list of slot indices, so playback needs no knowledge of
// the offsets.
bool JsonReader::readDrawOrder(const Value& keys, const SkeletonData& data, Animation& out,
                               const std::string& where) {
  if (!keys.IsArray()) {
    return fail(where + ": \"drawOrder\" is not an array");
  }
  const int slotCount = static_cast<int>(data.slots.size());
  float previous = 0.0f;
  for (const Value& value : keys.GetArray()) {
    DrawOrderKey key;
    if (!readKeyTime(value, previous, key.time, where + ", drawOrder")) {
      return false;
    }
    previous = key.time;
    // Without offsets the key's order stays empty, which stands for the setup order. An empty
    // offsets array gives the same order written out in full.
    if (value.HasMember("offsets") && !value["offsets"].IsNull()) {
      const Value& offsets = value["offsets"];
      if (!offsets.IsArray()) {
        return fail(where + ", drawOrder: \"offsets\" is not an array");
      }
      // Each named slot moves `offset` places from its setup index; the
      // others fill the remaining places in their setup order.
      std::vector<int> order(static_cast<size_t>(slotCount), -1);
      // moved is indexed by slot, order by place. In order, -1 marks a place still free.
      std::vector<bool> moved(static_cast<size_t>(slotCount), false);
      for (const Value& entry : offsets.GetArray()) {
        const std::string entryWhere = where + ", drawOrder at " + std::to_string(key.time);
        if (!entry.IsObject()) {
          return fail(entryWhere + ": an offset is not an object");
        }
        std::string slotName;
        if (!readString(entry, "slot", slotName, entryWhere)) {
          return false;
        }
        const int slot = data.findSlot(slotName);
        if (slot < 0) {
          return fail(entryWhere + ": slot \"" + slotName + "\" does not exist");
        }
        if (!entry.HasMember("offset") || !entry["offset"].IsInt()) {
          return fail(entryWhere + ": \"offset\" is not a whole number");
        }
        // In 64 bits: an offset near INT_MAX must not wrap round into range.
        const int64_t target = int64_t{slot} + entry["offset"].GetInt();
        // Also guards the index into order below: with four slots, slot 3 may move by -3 to 0, but
        // not by 1.
        if (target < 0 || target >= slotCount) {
          return fail(entryWhere + ": slot \"" + slotName + "\" moves out of range");
        }
        // True when this slot was already named in the same key, or when another slot has taken
        // the target place.
        if (moved[static_cast<size_t>(slot)] || order[static_cast<size_t>(target)] >= 0) {
          return fail(entryWhere + ": two slots claim one place");
        }
        moved[static_cast<size_t>(slot)] = true;
        order[static_cast<size_t>(target)] = slot;
      }
      // With four slots and slot 0 moved by 2, order is -1, -1, 0, -1 here. Filling the free
      // places with the unmoved slots 1, 2 and 3 gives 1, 2, 0, 3.
      int next = 0;
      for (int& place : order) {
        if (place >= 0) {
          continue;
        }
        // Cannot run past the end: every moved slot took exactly one place, so there are as many
        // free places as unmoved slots left.
        while (moved[static_cast<size_t>(next)]) {
          ++next;
        }
        place = next++;
      }
      key.order = std::move(order);
    }
    out.drawOrder.push_back(std::move(key));
  }
  return true;
}

// Reads the timelines first and derives the duration from them afterwards. All names are resolved
// against data, which must already hold every bone and slot.
bool JsonReader::readAnimation(const std::string& name, const Value& value, const SkeletonData& data,
                               Animation& out) {
  const std::string where = "animation \"" + name + "\"";
  if (!value.IsObject()) {
    return fail(where + " is not an object");
  }
  out.name = name;
  // These would alter the pose in ways the reader cannot store, so a non-empty one refuses the
  // whole file.
  for (const char* key : {"ik", "transform", "path", "deform", "paths", "twoColor"}) {
    if (isUnsupportedAndPresent(value, key)) {
      return fail(where + ": \"" + key + "\" timelines are not supported");
    }
  }
  if (value.HasMember("bones") && !readBoneTimelines(value["bones"], data, out, where)) {
    return false;
  }
  if (value.HasMember("slots") && !readSlotTimelines(value["slots"], data, out, where)) {
    return false;
  }
  // Files before 3.7 spell it "draworder".
  const char* drawOrderKey = value.HasMember("drawOrder") ? "drawOrder" : "draworder";
  // If a file holds both spellings, only "drawOrder" is read.
  if (value.HasMember(drawOrderKey) && !readDrawOrder(value[drawOrderKey], data, out, where)) {
    return false;
  }
  // Events change no pose but still count towards the length of a loop.
  float eventsEnd = 0.0f;
  if (value.HasMember("events")) {
    if (!value["events"].IsArray()) {
      return fail(where + ": \"events\" is not an array");
    }
    float previous = 0.0f;
    // Only the times are looked at, under the same rules as other keys; what an event is called
    // does not matter here.
    for (const Value& event : value["events"].GetArray()) {
      float time = 0.0f;
      if (!readKeyTime(event, previous, time, where + ", events")) {
        return false;
      }
      previous = time;
    }
    eventsEnd = previous;
  }
  // Starts from the last event and grows to the latest last key. Events ending at 1.2 and rotation
  // ending at 1.0 give 1.2; an animation without keys or events lasts 0.
  float duration = eventsEnd;
  for (const auto& timeline : out.rotates) {
    duration = std::max(duration, timeline.keys.back().time);
  }
  for (const auto& timeline : out.vec2s) {
    duration = std::max(duration, timeline.keys.back().time);
  }
  for (const auto& timeline : out.colors) {
    duration = std::max(duration, timeline.keys.back().time);
  }
  for (const auto& timeline : out.attachments) {
    duration = std::max(duration, timeline.keys.back().time);
  }
  // Unlike the timelines above, this list may be empty, so it is tested before back().
  if (!out.drawOrder.empty()) {
    duration = std::max(duration, out.drawOrder.back().time);
  }
  out.duration = duration;
  return true;
}

// Runs after everything is read, because slots name attachments before the skins that hold them.
// It looks only in the default skin, the one from which Skeleton::setAttachment takes attachments.
bool JsonReader::checkAttachmentNames(const SkeletonData& data) {
  const Skin* skin = data.getDefaultSkin();
  // Without a default skin nothing exists, so any non-empty name is refused, while a skeleton that
  // names no attachment still passes.
  const auto exists = [skin](int slot, const std::string& name) {
    return skin != nullptr && skin->findAttachment(slot, name) != nullptr;
  };
  for (size_t i = 0; i < data.slots.size(); ++i) {
    const SlotData& slot = data.slots[i];
    if (!slot.attachment.empty() && !exists(static_cast<int>(i), slot.attachment)) {
      return fail("slot \"" + slot.name + "\": attachment \"" + slot.attachment +
                  "\" is not in the default skin");
    }
  }
  for (const Animation& animation : data.animations) {
    for (const AttachmentTimeline& timeline : animation.attachments) {
      for (const AttachmentKey& key : timeline.keys) {
        // An empty name is valid and means that the slot shows nothing.
        if (!key.name.empty() && !exists(timeline.slot, key.name)) {
          return fail("animation \"" + animation.name + "\": attachment \"" + key.name +
                      "\" is not in the default skin of slot \"" +
                      data.slots[static_cast<size_t>(timeline.slot)].name + "\"");
        }
      }
    }
  }
  return true;
}

// Runs the steps in the order their lookups need. Only "bones" is required; slots, skins and
// animations may be missing.
bool JsonReader::read(const rapidjson::Document& doc, SkeletonData& data) {
  if (!doc.IsObject()) {
    return fail("the top level is not an object");
  }
  if (!readVersion(doc, data)) {
    return false;
  }
  // Checked before the larger parts, so a file with constraints is refused before its bones are
  // read.
  for (const char* key : {"ik", "transform", "path"}) {
    if (isUnsupportedAndPresent(doc, key)) {
      return fail(std::string("\"") + key + "\" constraints are not supported");
    }
  }
  if (!doc.HasMember("bones")) {
    return fail("no \"bones\"");
  }
  if (!readBones(doc["bones"], data)) {
    return false;
  }
  if (doc.HasMember("slots") && !readSlots(doc["slots"], data)) {
    return false;
  }
  if (doc.HasMember("skins") && !readSkins(doc["skins"], data)) {
    return false;
  }
  if (doc.HasMember("animations")) {
    const Value& animations = doc["animations"];
    if (!animations.IsObject()) {
      return fail("\"animations\" is not an object");
    }
    for (const auto& entry : animations.GetObject()) {
      Animation animation;
      const std::string name(entry.name.GetString(), entry.name.GetStringLength());
      // RapidJSON keeps repeated members of an object, so the same name can really come up twice
      // here.
      if (data.findAnimation(name) != nullptr) {
        return fail("animation \"" + name + "\" appears twice");
      }
      if (!readAnimation(name, entry.value, data, animation)) {
        return false;
      }
      // Added only once fully read, so data.animations never holds a half-read animation.
      data.animations.push_back(std::move(animation));
    }
  }
  return checkAttachmentNames(data);
}

}  // namespace

// Takes any slot index, giving null for one out of range. The result points into the skin itself,
// so it lasts only as long as the skin's data stays in place.
const RegionAttachment* Skin::findAttachment(int slot, std::string_view attachmentName) const {
  if (slot < 0 || static_cast<size_t>(slot) >= attachments.size()) {
    return nullptr;
  }
  const auto& named = attachments[static_cast<size_t>(slot)];
  const auto found = named.find(attachmentName);
  return found == named.end() ? nullptr : &found->second;
}

std::optional<SkeletonData> SkeletonData::parseJson(std::string_view json, float scale, std::string& error) {
  // Must come first: fail keeps any text already there, so an old message would hide the new
  // reason.
  error.clear();
  rapidjson::Document doc;
  if (!parseJsonDocument(json, doc, error)) {
    return std::nullopt;
  }
  SkeletonData data;
  JsonReader reader(scale, error);
  // On failure the partly filled data is dropped, so the caller gets a complete skeleton or none.
  if (!reader.read(doc, data)) {
    return std::nullopt;
  }
  return data;
}

// Returns null on failure. parseJson only reports its reason, and this function adds the file's
// full path when it logs it.
std::shared_ptr<const SkeletonData> SkeletonData::loadFile(const std::string& path, float scale) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (!FileUtils::isFileExist(full)) {
    logError("Skeleton %s: file not found", full.c_str());
    return nullptr;
  }
  const std::optional<std::string> text = FileUtils::getStringFromFile(full);
  if (!text) {
    return nullptr;  // FileUtils has logged the file.
  }
  std::string error;
  std::optional<SkeletonData> data = parseJson(*text, scale, error);
  if (!data) {
    logError("Skeleton %s: %s", full.c_str(), error.c_str());
    return nullptr;
  }
  // Moved into a const object, so several skeletons can share it without any of them changing it.
  return std::make_shared<const SkeletonData>(std::move(*data));
}

// A linear search giving -1 when nothing matches. During reading it sees only the bones stored so
// far, which is how readBones finds out that a parent comes too late.
int SkeletonData::findBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Gives -1 for an unknown name, which every caller in the reader tests before using the result as
// an index.
int SkeletonData::findSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The pointer leads into the animations vector and does not survive adding to it; the reader
// therefore only compares it with null while the list still grows.
const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const Animation& animation : animations) {
    if (animation.name == name) {
      return &animation;
    }
  }
  return nullptr;
}

// Looking at the front is enough because readSkins moves the default skin there. Null means that
// the file has no skin of that name.
const Skin* SkeletonData::getDefaultSkin() const {
  if (skins.empty() || skins.front().name != "default") {
    return nullptr;
  }
  return &skins.front();
}

// NOLINTEND(performance-inefficient-string-concatenation)
}  // namespace pw::spine

/*
 * Converts parsed JSON into engine values such as colours, rotations, curves and asset references,
 * and reports what does not fit. A mismatch is reported through the context instead of thrown, so
 * one bad field does not stop the rest from being read. The context supplies the file and JSON
 * pointer for the message, which means the pointer has to name the current value before a reader
 * is called. Range checks run on the JSON itself, apart from the conversion.
 */
#include "engine/assets/Binder.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace eng {

void BindContext::Error(const std::string& problem) {
  // Counted even when ReportError drops the line as already told, so a repeated read still shows
  // its errors here.
  ++errors;
  Assets::ReportError(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + problem);
}

std::optional<Json> ParseJsonObject(std::string_view text, BindContext& ctx) {
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    ctx.Error(std::string("malformed JSON: ") + e.what());
    return std::nullopt;
  }
  if (!j.is_object()) {
    ctx.Error("expected an object, got " + bind::Describe(j));
    return std::nullopt;
  }
  return j;
}

namespace bind {

// Words a value for an error message. Containers are cut down to their kind or length: [1, 2, 3]
// gives "an array of 3".
std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array of " + std::to_string(j.size());
    case Json::value_t::string: return "the string \"" + j.get<std::string>() + "\"";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "the integer " + j.dump();
    default: return "an unreadable value";
  }
}

void ReadFloats(const Json& j, float* out, size_t n, BindContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != n)
    return ctx.Error("expected an array of " + std::to_string(n) + " " + what + ", got " + Describe(j));
  for (size_t i = 0; i < n; ++i) {
    // All elements are checked before the first is written, so a refused array leaves `out` as it
    // was.
    if (!j[i].is_number()) return ctx.Error("expected numbers, got " + Describe(j[i]) + " at index " + std::to_string(i));
  }
  for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
}

namespace {
bool ParseHexColor(const std::string& s, uint8_t out[4]) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Opaque unless the nine-character form overwrites it in the loop below.
  out[3] = 255;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Two digits make one byte. "#ff8000" has (7 - 1) / 2 = 3 of them: 15 * 16 + 15 = 255, 8 * 16 +
  // 0 = 128 and 0. A bad digit later in the text leaves the earlier bytes written, so the caller
  // must drop `out` on false.
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    const int hi = digit(s[1 + 2 * i]), lo = digit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}
}  // namespace

void ReadColor(const Json& j, Color& c, BindContext& ctx) {
  if (j.is_string()) {
    uint8_t b[4];
    if (!ParseHexColor(j.get<std::string>(), b)) return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + Describe(j));
    c = {b[0] / 255.f, b[1] / 255.f, b[2] / 255.f, b[3] / 255.f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    return ctx.Error("expected a colour [r, g, b] or [r, g, b, a], got " + Describe(j));
  // The fourth 1 is the alpha of a three-number colour: [0.8, 0.2, 0.2] becomes (0.8, 0.2, 0.2,
  // 1). Unlike hex bytes, which are divided by 255, array numbers are taken as they stand.
  float v[4] = {1, 1, 1, 1};
  ReadFloats(j, v, j.size(), ctx, "numbers");
  c = {v[0], v[1], v[2], v[3]};
}

void ReadColor32(const Json& j, Color32& c, BindContext& ctx) {
  Color f;
  ReadColor(j, f, ctx);
  c = ToColor32(f);
}

void ReadQuat(const Json& j, Quat& q, BindContext& ctx) {
  float e[3] = {0, 0, 0};
  // ReadFloats checks the length too, but its message would not say that angles in degrees are
  // wanted.
  if (!j.is_array() || j.size() != 3) return ctx.Error("expected Euler angles [x, y, z] in degrees, got " + Describe(j));
  ReadFloats(j, e, 3, ctx, "numbers");
  q = Math::Euler(e[0], e[1], e[2]);
}

void ReadCurve(const Json& j, Curve& c, BindContext& ctx) {
  if (!j.is_array()) return ctx.Error("expected a curve (an array of [time, value, inTangent, outTangent]), got " + Describe(j));
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
      ctx.Error("curve key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out], got " + Describe(k));
      // Only the malformed key is left out; the others still make up the curve.
      continue;
    }
    // A two-number key keeps zero tangents: [0.5, 2] becomes time 0.5, value 2, in 0, out 0.
    float v[4] = {0, 0, 0, 0};
    ReadFloats(k, v, k.size(), ctx, "numbers");
    keys.push_back({v[0], v[1], v[2], v[3]});
  }
  c.SetKeys(std::move(keys));
}

// Null and "" both mean no asset and are not errors. `path` is filled before the load, so the
// caller has it even when loading fails. LoadAny reports what is wrong with the file; the error
// here adds which field refers to it.
const Asset* ResolveAsset(const Json& j, std::type_index expected, BindContext& ctx, std::string& path) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    ctx.Error("expected an asset path, got " + Describe(j));
    return nullptr;
  }
  path = j.get<std::string>();
  if (path.empty()) return nullptr;
  const Asset* a = Assets::LoadAny(path, expected);
  if (!a) ctx.Error("cannot load asset \"" + path + "\"");
  return a;
}

const Template* ResolveTemplate(const Json& j, BindContext& ctx, std::string& path) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    ctx.Error("expected a template path, got " + Describe(j));
    return nullptr;
  }
  path = j.get<std::string>();
  if (path.empty()) return nullptr;
  const Template* t = Assets::LoadTemplate(path);
  if (!t) ctx.Error("cannot load template \"" + path + "\"");
  return t;
}

namespace {

// An open low end of 0 without an upper limit reads "greater than 0"; the same low end with a high
// of 1 reads "from 0 (left out) to 1". The high end always belongs to the range, as in Inside.
std::string RangeText(const ValueRange& r) {
  const bool unbounded = r.high == std::numeric_limits<double>::infinity();
  std::ostringstream out;
  if (unbounded) {
    out << (r.lowOpen ? "greater than " : "at least ") << r.low;
  } else {
    out << "from " << r.low << (r.lowOpen ? " (left out)" : "") << " to " << r.high;
  }
  return out.str();
}

bool Inside(double v, const ValueRange& r) { return (r.lowOpen ? v > r.low : v >= r.low) && v <= r.high; }

}  // namespace

// Looks at the authored JSON and not at the bound fields, so a field the file leaves out is passed
// over.
void CheckRanges(const Json& j, std::span<const FieldRange> ranges, BindContext& ctx) {
  const std::string base = ctx.pointer;
  for (const FieldRange& f : ranges) {
    const Json* value = &j;
    std::string path(f.field);
    // Walks a '/'-separated path one key at a time. For "part/size" the first key ends at 4, the
    // second runs from 5 to 9, and start = 10 then ends the loop. A missing key or a parent that
    // is not an object makes `value` null.
    for (size_t start = 0; value && start <= path.size();) {
      const size_t end = std::min(path.find('/', start), path.size());
      auto it = value->is_object() ? value->find(path.substr(start, end - start)) : value->end();
      value = value->is_object() && it != value->end() ? &*it : nullptr;
      start = end + 1;
    }
    if (!value) continue;
    auto check = [&](const Json& v, const std::string& where) {
      // Values that are not numbers pass, since only ranges are judged here.
      if (!v.is_number() || Inside(v.get<double>(), f.range)) return;
      ctx.pointer = where;
      std::ostringstream number;
      number << v.get<double>();
      ctx.Error(number.str() + " is out of range: it must be " + RangeText(f.range));
    };
    const std::string where = base + "/" + path;
    if (value->is_array()) {
      // Elements are checked one by one so that the pointer names the culprit, as in
      // "/part/size/2".
      for (size_t k = 0; k < value->size(); ++k) check((*value)[k], where + "/" + std::to_string(k));
    } else {
      check(*value, where);
    }
  }
  // `check` moved the pointer to the offending value; put back so that the caller's later errors
  // name the right place.
  ctx.pointer = base;
}

}  // namespace bind

// The hash carries on from call to call, so "ab" then "c" gives the same as "a" then "bc"; a
// caller that needs them apart must add a length or separator. Zero bytes of data leave it
// unchanged.
void Hasher::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    _h ^= p[i];
    _h *= 1099511628211ull;
  }
}

}  // namespace eng

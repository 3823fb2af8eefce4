// Field declarations for authored records and components.
//
// A type lists its authored fields once; the JSON key of each is the member name:
//
//   struct DamageTypes {
//     float _cameraShakeIntensity = 0;   // the C++ initialiser is the default
//     AudioData _hitSound;
//     ENG_FIELDS(_cameraShakeIntensity, _hitSound)
//   };
//   class BoxCollider : public Collider { ... ENG_FIELDS_BASE(Collider, _center, _size) };
//
// The macro only declares a visitor template; the JSON binder, the state hash and the
// content check instantiate it in their own source files, so headers stay free of JSON.
// A key left out of a file keeps the default; an unknown key or a wrong type is an error.
//
// Number fields with a meaningful range declare it beside the fields; the binder reports a
// value outside it with the file and JSON path. A name may reach into a nested record
// ("_stats/_health") where only this use of the record has the range. A type inherits its
// base's ranges unless it declares its own (then it lists the ones it keeps).
//
//   ENG_RANGES({"_health", eng::Positive()}, {"_spawnChance", eng::Between(0, 1)})
#pragma once

#include <limits>
#include <span>

#define ENG_FIELDS_EXPAND(x) x
#define ENG_FIELDS_NTH(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, _78, _79, _80, N, ...) N
#define ENG_FIELDS_COUNT(...) ENG_FIELDS_EXPAND(ENG_FIELDS_NTH(__VA_ARGS__, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1))
#define ENG_FIELDS_CAT2(a, b) a##b
#define ENG_FIELDS_CAT(a, b) ENG_FIELDS_CAT2(a, b)
#define ENG_FIELD_1(f) v(#f, f);
#define ENG_FIELD_2(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_1(__VA_ARGS__))
#define ENG_FIELD_3(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_2(__VA_ARGS__))
#define ENG_FIELD_4(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_3(__VA_ARGS__))
#define ENG_FIELD_5(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_4(__VA_ARGS__))
#define ENG_FIELD_6(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_5(__VA_ARGS__))
#define ENG_FIELD_7(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_6(__VA_ARGS__))
#define ENG_FIELD_8(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_7(__VA_ARGS__))
#define ENG_FIELD_9(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_8(__VA_ARGS__))
#define ENG_FIELD_10(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_9(__VA_ARGS__))
#define ENG_FIELD_11(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_10(__VA_ARGS__))
#define ENG_FIELD_12(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_11(__VA_ARGS__))
#define ENG_FIELD_13(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_12(__VA_ARGS__))
#define ENG_FIELD_14(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_13(__VA_ARGS__))
#define ENG_FIELD_15(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_14(__VA_ARGS__))
#define ENG_FIELD_16(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_15(__VA_ARGS__))
#define ENG_FIELD_17(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_16(__VA_ARGS__))
#define ENG_FIELD_18(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_17(__VA_ARGS__))
#define ENG_FIELD_19(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_18(__VA_ARGS__))
#define ENG_FIELD_20(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_19(__VA_ARGS__))
#define ENG_FIELD_21(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_20(__VA_ARGS__))
#define ENG_FIELD_22(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_21(__VA_ARGS__))
#define ENG_FIELD_23(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_22(__VA_ARGS__))
#define ENG_FIELD_24(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_23(__VA_ARGS__))
#define ENG_FIELD_25(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_24(__VA_ARGS__))
#define ENG_FIELD_26(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_25(__VA_ARGS__))
#define ENG_FIELD_27(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_26(__VA_ARGS__))
#define ENG_FIELD_28(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_27(__VA_ARGS__))
#define ENG_FIELD_29(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_28(__VA_ARGS__))
#define ENG_FIELD_30(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_29(__VA_ARGS__))
#define ENG_FIELD_31(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_30(__VA_ARGS__))
#define ENG_FIELD_32(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_31(__VA_ARGS__))
#define ENG_FIELD_33(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_32(__VA_ARGS__))
#define ENG_FIELD_34(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_33(__VA_ARGS__))
#define ENG_FIELD_35(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_34(__VA_ARGS__))
#define ENG_FIELD_36(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_35(__VA_ARGS__))
#define ENG_FIELD_37(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_36(__VA_ARGS__))
#define ENG_FIELD_38(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_37(__VA_ARGS__))
#define ENG_FIELD_39(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_38(__VA_ARGS__))
#define ENG_FIELD_40(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_39(__VA_ARGS__))
#define ENG_FIELD_41(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_40(__VA_ARGS__))
#define ENG_FIELD_42(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_41(__VA_ARGS__))
#define ENG_FIELD_43(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_42(__VA_ARGS__))
#define ENG_FIELD_44(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_43(__VA_ARGS__))
#define ENG_FIELD_45(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_44(__VA_ARGS__))
#define ENG_FIELD_46(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_45(__VA_ARGS__))
#define ENG_FIELD_47(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_46(__VA_ARGS__))
#define ENG_FIELD_48(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_47(__VA_ARGS__))
#define ENG_FIELD_49(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_48(__VA_ARGS__))
#define ENG_FIELD_50(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_49(__VA_ARGS__))
#define ENG_FIELD_51(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_50(__VA_ARGS__))
#define ENG_FIELD_52(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_51(__VA_ARGS__))
#define ENG_FIELD_53(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_52(__VA_ARGS__))
#define ENG_FIELD_54(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_53(__VA_ARGS__))
#define ENG_FIELD_55(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_54(__VA_ARGS__))
#define ENG_FIELD_56(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_55(__VA_ARGS__))
#define ENG_FIELD_57(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_56(__VA_ARGS__))
#define ENG_FIELD_58(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_57(__VA_ARGS__))
#define ENG_FIELD_59(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_58(__VA_ARGS__))
#define ENG_FIELD_60(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_59(__VA_ARGS__))
#define ENG_FIELD_61(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_60(__VA_ARGS__))
#define ENG_FIELD_62(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_61(__VA_ARGS__))
#define ENG_FIELD_63(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_62(__VA_ARGS__))
#define ENG_FIELD_64(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_63(__VA_ARGS__))
#define ENG_FIELD_65(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_64(__VA_ARGS__))
#define ENG_FIELD_66(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_65(__VA_ARGS__))
#define ENG_FIELD_67(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_66(__VA_ARGS__))
#define ENG_FIELD_68(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_67(__VA_ARGS__))
#define ENG_FIELD_69(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_68(__VA_ARGS__))
#define ENG_FIELD_70(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_69(__VA_ARGS__))
#define ENG_FIELD_71(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_70(__VA_ARGS__))
#define ENG_FIELD_72(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_71(__VA_ARGS__))
#define ENG_FIELD_73(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_72(__VA_ARGS__))
#define ENG_FIELD_74(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_73(__VA_ARGS__))
#define ENG_FIELD_75(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_74(__VA_ARGS__))
#define ENG_FIELD_76(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_75(__VA_ARGS__))
#define ENG_FIELD_77(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_76(__VA_ARGS__))
#define ENG_FIELD_78(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_77(__VA_ARGS__))
#define ENG_FIELD_79(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_78(__VA_ARGS__))
#define ENG_FIELD_80(f, ...) v(#f, f); ENG_FIELDS_EXPAND(ENG_FIELD_79(__VA_ARGS__))
#define ENG_FIELDS_VISIT(...) ENG_FIELDS_EXPAND(ENG_FIELDS_CAT(ENG_FIELD_, ENG_FIELDS_COUNT(__VA_ARGS__))(__VA_ARGS__))

// Declares the authored fields of a record or component.
#define ENG_FIELDS(...)                                   \
 public:                                                 \
  template <class V>                                     \
  void VisitFields(V& v) { ENG_FIELDS_VISIT(__VA_ARGS__) } \
  template <class V>                                     \
  void VisitFields(V& v) const { ENG_FIELDS_VISIT(__VA_ARGS__) }

// The same for a type whose base declares fields too; the base's come first.
#define ENG_FIELDS_BASE(Base, ...)                                         \
 public:                                                                  \
  template <class V>                                                      \
  void VisitFields(V& v) { Base::VisitFields(v); ENG_FIELDS_VISIT(__VA_ARGS__) } \
  template <class V>                                                      \
  void VisitFields(V& v) const { Base::VisitFields(v); ENG_FIELDS_VISIT(__VA_ARGS__) }

// A type that adds no fields of its own to a base that declares some needs nothing: it
// inherits the base's VisitFields. A type with no fields at all declares ENG_NO_FIELDS().
#define ENG_NO_FIELDS()                  \
 public:                                \
  template <class V>                    \
  void VisitFields(V&) {}               \
  template <class V>                    \
  void VisitFields(V&) const {}

#define ENG_RANGES(...)                                              \
 public:                                                            \
  static std::span<const eng::FieldRange> FieldRanges() {           \
    static constexpr eng::FieldRange ranges[] = {__VA_ARGS__};      \
    return ranges;                                                  \
  }

namespace eng {
// The values a number may take: low..high, low itself left out when lowOpen.
struct ValueRange {
  double low, high;
  bool lowOpen;
};
constexpr ValueRange Positive() { return {0, std::numeric_limits<double>::infinity(), true}; }
constexpr ValueRange AtLeast(double low) { return {low, std::numeric_limits<double>::infinity(), false}; }
constexpr ValueRange Between(double low, double high) { return {low, high, false}; }
// A field (or a path into a nested record) and its range; arrays of numbers are checked item by item.
struct FieldRange {
  const char* field;
  ValueRange range;
};

template <class T>
concept HasRanges = requires { T::FieldRanges(); };

// True when T has a VisitFields callable from here, whether declared by one of the macros or
// inherited from a base. The int only stands in for a visitor: VisitFields returns void, so the
// check needs its signature and does not instantiate the body, where calling an int would fail to
// compile. A type with ENG_NO_FIELDS also satisfies it.
template <class T>
concept HasFields = requires(T& t, int& visitor) { t.VisitFields(visitor); };
}  // namespace eng

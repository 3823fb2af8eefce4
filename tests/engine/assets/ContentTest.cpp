/*
 * Checks how JSON files become assets, templates and scenes. Each test writes files into temporary
 * content, loads them or runs the content check, and inspects the objects made or the error list
 * kept by Assets, since a failed load gives null and records a message. The small types at the top
 * cover the kinds of fields a file can set; the fixture registers them under the names that "type"
 * uses in the files. Loaded files, failures and errors stay in the shared store until
 * Assets::Clear.
 */
#include "engine/assets/ContentCheck.h"
#include "engine/assets/ContentScenes.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <optional>

namespace eng::test {
namespace {

// A concrete asset, so a file loaded as a Sound may leave out "type", as the mended s.json does
// further down.
struct Sound final : Asset {
  float _volume = 1;
  std::string _clip;
  ENG_FIELDS(_volume, _clip)
};

// Abstract because of Kind, so a file cannot be read as a bare Weapon and has to name a derived
// type.
struct Weapon : Asset {
  int _damage = 3;
  ENG_FIELDS(_damage)
  virtual ~Weapon() = default;
  virtual int Kind() const = 0;
};
// Adds _reach to the fields of Weapon, so a sword file may set both. Kind returns 1 to let a test
// holding only a Weapon reference see which type was made.
struct Sword final : Weapon {
  float _reach = 1.5f;
  ENG_FIELDS_BASE(Weapon, _reach)
  int Kind() const override { return 1; }
};

// Neither asset nor component: it is read in place from a JSON object inside its owner's field.
struct Nested {
  int _count = 2;
  std::vector<Vec3> _points;
  ENG_FIELDS(_count, _points)
};

struct Holder final : Component {
  float _speed = 4;
  Color _tint{1, 1, 1, 1};
  Curve _falloff;
  Nested _nested;
  AssetRef<Sound> _hit;
  AssetRef<Weapon> _weapon;
  TemplateRef _effect;
  ObjectRef<Transform> _hand;
  ObjectRef<Holder> _buddy;
  std::vector<bool> _flags;
  // This and handSeenInAwake are left out of ENG_FIELDS, so no file can set them; they record what
  // was true when Awake ran.
  bool awoke = false;
  Transform* handSeenInAwake = nullptr;
  void Awake() override {
    awoke = true;
    handSeenInAwake = _hand.Get();
  }
  // The list decides which keys a file may use: a misspelt one such as "_sped" is reported as
  // unknown.
  ENG_FIELDS(_speed, _tint, _falloff, _nested, _hit, _weapon, _effect, _hand, _buddy, _flags)
};

class Content : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The registry is a single instance while SetUp runs for each test, so the same names are
    // registered repeatedly, and that has to stay allowed.
    auto& r = TypeRegistry::Instance();
    r.RegisterAsset<Sound>("Sound");
    r.RegisterAsset<Weapon>("Weapon");
    r.RegisterAsset<Sword>("Sword");
    r.RegisterComponent<Holder>("Holder");
  }
  TempContent content;
  LogCapture log;  // expected errors stay off the console
};

TEST_F(Content, MissingKeysKeepDefaultsAndAllKindsOfFieldsRead) {
  content.Write("sounds/hit.json", R"({"type": "Sound", "_clip": "hit.wav"})");
  content.Write("items/sword.json", R"({"type": "Sword", "_reach": 2.5})");
  content.Write("fx.json", R"({"name": "Fx"})");
  content.Write("hero.json", R"({
    "name": "Hero", "position": [1, 0, 2], "rotation": [0, 90, 0],
    "components": [{"type": "Holder", "_tint": "#ff000080", "_falloff": [[0, 1, -1, -1], [1, 0, -1, -1]],
                    "_nested": {"_points": [[1, 2, 3]]}, "_hit": "sounds/hit.json", "_weapon": "items/sword.json",
                    "_effect": "fx.json", "_hand": "Body/Hand", "_flags": [true, false]}],
    "children": [{"name": "Body", "children": [{"name": "Hand"}]}]})");
  const Template* t = Assets::LoadTemplate("hero.json");
  ASSERT_NE(t, nullptr);
  SceneObject& hero = Instantiate(*t);
  EXPECT_TRUE(Assets::Errors().empty()) << (Assets::Errors().empty() ? "" : Assets::Errors()[0]);
  auto* h = hero.GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->_speed, 4);  // left out: the default
  // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.5.
  EXPECT_NEAR(h->_tint.a, 128 / 255.f, 1e-6);
  // The keys run from (0, 1) to (1, 0) with slopes of -1 throughout, which makes a straight line:
  // 0.5 at the middle.
  EXPECT_FLOAT_EQ(h->_falloff.Evaluate(0.5f), 0.5f);
  // The file gives only _points, so defaults hold inside a nested struct as well.
  EXPECT_EQ(h->_nested._count, 2);
  EXPECT_EQ(h->_nested._points.at(0), Vec3(1, 2, 3));
  ASSERT_TRUE(h->_hit);
  EXPECT_EQ(h->_hit->_clip, "hit.wav");
  EXPECT_EQ(h->_hit->_volume, 1);
  ASSERT_TRUE(h->_weapon);
  EXPECT_EQ(h->_weapon->Kind(), 1);
  EXPECT_EQ(h->_weapon->_damage, 3);
  EXPECT_EQ(h->_effect->Name(), "Fx");
  EXPECT_EQ(h->_flags, (std::vector<bool>{true, false}));
  // Object references resolve before Awake, to the new copy's own objects.
  EXPECT_TRUE(h->awoke);
  // The file says "Body/Hand", while Find reaches the same grandchild by its name alone.
  EXPECT_EQ(h->handSeenInAwake, hero.GetTransform().Find("Hand"));
  // A second copy shows that references are resolved per copy, and that a given position replaces
  // the template's own (1, 0, 2).
  SceneObject& second = Instantiate(*t, {9, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_EQ(second.GetComponent<Holder>()->_hand.Get(), second.GetTransform().Find("Hand"));
  EXPECT_EQ(second.GetTransform().Position(), Vec3(9, 0, 0));
}

TEST_F(Content, ErrorsNameTheFileAndJsonPath) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"components": [{"type": "Holder", "_speed": "fast"}]})", "bad.json: /components/0/_speed: expected a number, got the string \"fast\""},
      {R"({"components": [{"type": "Holder", "_sped": 3}]})", "bad.json: /components/0: unknown key \"_sped\""},
      {R"({"components": [{"type": "Nope"}]})", "bad.json: /components/0/type: unknown component type \"Nope\""},
      {R"({"components": [{"type": "Holder", "_nested": {"_points": [[1, 2]]}}]})", "/components/0/_nested/_points/0: expected an array of 3 numbers"},
      {R"({"components": [{"type": "Holder", "_hand": "Missing"}]})", "no object \"Missing\" to refer to"},
      {R"({"components": [{"type": "Holder", "_hit": "nothing.json"}]})", "nothing.json: file not found"},
      {R"({"components": [{"type": "Holder"}], "colour": 1})", "bad.json: /colour: unknown key \"colour\""},
      {R"({"components": [ )", "bad.json: malformed JSON"},
  };
  for (const Case& c : cases) {
    // Every case reuses the name bad.json, and the store would otherwise keep the previous case's
    // outcome and errors.
    Assets::Clear();
    content.Write("bad.json", c.json);
    // Nothing here loads bad.json: the check finds and reads the content files itself.
    ContentCheck::Run();
    bool found = false;
    // Matches part of any message, since one fault may be reported along with others.
    for (const auto& e : Assets::Errors()) found |= e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.json << "\n  wanted: " << c.expected << "\n  got: " << (Assets::Errors().empty() ? "no error" : Assets::Errors()[0]);
  }
}

TEST_F(Content, AFileThatFailedIsReadOncePerTypeUntilTheStoreIsCleared) {
  content.Write("s.json", R"({"_volume": 0.5,)");  // a missing value
  content.Write("t.json", R"([1])");                // not a template object
  EXPECT_EQ(Assets::Load<Sound>("s.json"), nullptr);
  EXPECT_EQ(Assets::LoadTemplate("t.json"), nullptr);
  const size_t errors = Assets::Errors().size();
  EXPECT_EQ(errors, 2u);
  // Mended on disk, they are not read again: every later reference meets the first failure.
  content.Write("s.json", R"({"_volume": 0.5})");
  content.Write("t.json", R"({"components": []})");
  EXPECT_EQ(Assets::Load<Sound>("s.json"), nullptr);
  EXPECT_EQ(Assets::LoadTemplate("t.json"), nullptr);
  EXPECT_EQ(Assets::Errors().size(), errors);
  // Failing as one type is no verdict on another: as a Weapon the file is read (and refused).
  EXPECT_EQ(Assets::Load<Weapon>("s.json"), nullptr);
  // The mended s.json names no "type", which a Weapon needs, so this adds one error: 2 become 3.
  EXPECT_EQ(Assets::Errors().size(), errors + 1);
  Assets::Clear();
  const Sound* sound = Assets::Load<Sound>("s.json");
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->_volume, 0.5f);
  EXPECT_NE(Assets::LoadTemplate("t.json"), nullptr);
}

TEST_F(Content, AbstractBaseNeedsAKindAndWrongKindsAreRefused) {
  content.Write("a.json", R"({"_damage": 1})");  // no "type": a Weapon must say which kind
  content.Write("s.json", R"({"type": "Sound"})");
  content.Write("t.json", R"({"components": [{"type": "Holder", "_weapon": "a.json"}]})");
  content.Write("u.json", R"({"components": [{"type": "Holder", "_weapon": "s.json"}]})");
  ContentCheck::Run();
  auto has = [](const std::string& text) {
    for (const auto& e : Assets::Errors())
      if (e.find(text) != std::string::npos) return true;
    return false;
  };
  // The two faults are reported in different places: a missing kind against the asset's own file,
  // a wrong kind against the field that refers to it.
  EXPECT_TRUE(has("a.json: /: \"Weapon\" is a base type"));
  EXPECT_TRUE(has("u.json: /components/0/_weapon: \"s.json\" is not the kind of asset expected here"));
}

TEST_F(Content, NestedTemplatesTakeOverridesAndKeepTheirOwnReferences) {
  content.Write("arm.json", R"({"name": "Arm", "components": [{"type": "Holder", "_hand": "Hand", "_speed": 1}],
                               "children": [{"name": "Hand"}]})");
  // Overrides are keyed by component type, then field: _speed goes from 1 to 7, while _hand, not
  // mentioned, keeps the value from arm.json.
  content.Write("body.json", R"({"name": "Body", "children": [
      {"template": "arm.json", "name": "LeftArm", "position": [-1, 0, 0], "overrides": {"Holder": {"_speed": 7}}}]})");
  SceneObject& body = Instantiate(*Assets::LoadTemplate("body.json"));
  ASSERT_TRUE(Assets::Errors().empty()) << Assets::Errors()[0];
  Transform* arm = body.GetTransform().Find("LeftArm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->LocalPosition(), Vec3(-1, 0, 0));
  auto* h = arm->Owner().GetComponent<Holder>();
  EXPECT_EQ(h->_speed, 7);
  // "Hand" is looked up from the nested template's own root, although the arm is now a renamed
  // child of Body.
  EXPECT_EQ(h->_hand.Get(), arm->Find("Hand"));
}

TEST_F(Content, ScenesLoadByNameAndIndexAndWakeInFileOrder) {
  content.Write("scenes/index.json", R"({"scenes": ["first", "second"]})");
  // A refers to B, which comes later in the file, so references can be resolved only once all
  // objects of the scene exist.
  content.Write("scenes/first.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "_buddy": "B"}]},
                                                     {"name": "B", "components": [{"type": "Holder"}]}]})");
  content.Write("scenes/second.json", R"({"objects": [{"name": "C"}]})");
  ContentScenes scenes;
  ASSERT_TRUE(scenes.LoadIndex());
  engine().SetSceneLoader(&scenes);
  ASSERT_TRUE(engine().LoadSceneNow("first"));
  SceneObject* a = scene().Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetComponent<Holder>()->_buddy.Get(), scene().Find("B")->GetComponent<Holder>());
  // LoadScene only requests the change, which the next frame carries out, unlike LoadSceneNow.
  // Index 1 is "second", as the list in index.json counts from 0.
  engine().LoadScene(1);
  Frames(1);
  EXPECT_EQ(scene().Name(), "second");
  EXPECT_EQ(scene().BuildIndex(), 1);
  EXPECT_EQ(scene().Find("A"), nullptr);
  // Not listed in index.json, so the load reports failure.
  EXPECT_FALSE(engine().LoadSceneNow("third"));
}

TEST_F(Content, StateHashSeesFieldsAndPoses) {
  content.Write("h.json", R"({"components": [{"type": "Holder"}]})");
  SceneObject& o = Instantiate(*Assets::LoadTemplate("h.json"));
  const uint64_t before = StateHash();
  // Hashing twice without a change must give the same value, or the inequalities below would prove
  // nothing.
  EXPECT_EQ(StateHash(), before);
  o.GetComponent<Holder>()->_speed = 5;
  const uint64_t afterField = StateHash();
  EXPECT_NE(afterField, before);
  // Moving the object alters none of Holder's fields, so only the pose can change the hash here.
  o.GetTransform().SetPosition({0, 1, 0});
  EXPECT_NE(StateHash(), afterField);
}

}  // namespace
}  // namespace eng::test

/*
 * Covers action lists, which are method calls written in JSON as a target object, a component
 * type, a method name and an optional argument. The fixture registers two small components and the
 * methods that JSON may name, and each test writes a template to temporary content. Templates are
 * then either instantiated and fired through Invoke, or given to ContentCheck to collect the
 * errors.
 */
#include "engine/assets/Actions.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

namespace eng::test {
namespace {

// Records what was called on it. It declares no ENG_FIELDS, so its values change through the calls
// and not from JSON.
struct Door final : Component {
  int opened = 0;
  bool locked = false;
  float speed = 0;
  std::string label;
  void Open() { ++opened; }
  void SetLocked(bool on) { locked = on; }
  void SetSpeed(float s) { speed = s; }
  void SetLabel(const std::string& l) { label = l; }
};

struct Trigger final : Component {
  ActionList _onFire;
  ENG_FIELDS(_onFire)
};

class Actions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<Door>("Door");
    r.RegisterComponent<Trigger>("Trigger");
    // The two strings are the ones JSON uses for "component" and "method". The four methods cover
    // no argument, a bool, a float and a string.
    r.RegisterMethod<Door>("Door", "Open", &Door::Open);
    r.RegisterMethod<Door>("Door", "SetLocked", &Door::SetLocked);
    r.RegisterMethod<Door>("Door", "SetSpeed", &Door::SetSpeed);
    r.RegisterMethod<Door>("Door", "SetLabel", &Door::SetLabel);
  }
  TempContent content;
  LogCapture log;
};

TEST_F(Actions, AuthoredCallsRunInOrderWithTheirOwnOrThePassedArgument) {
  // Open is listed twice because repeated entries must each run, which makes the count 2.
  content.Write("t.json", R"({"name": "Root", "components": [{"type": "Trigger", "_onFire": [
      {"target": "Gate", "component": "Door", "method": "Open"},
      {"target": "Gate", "component": "Door", "method": "Open"},
      {"target": "Gate", "component": "Door", "method": "SetSpeed", "argument": 2},
      {"target": "Gate", "component": "Door", "method": "SetLabel", "argument": "north"},
      {"target": "Gate", "component": "Door", "method": "SetLocked"}]}],
    "children": [{"name": "Gate", "components": [{"type": "Door"}]}]})");
  SceneObject& root = Instantiate(*Assets::LoadTemplate("t.json"));
  ASSERT_TRUE(Assets::Errors().empty()) << Assets::Errors()[0];
  // The passed true reaches only SetLocked. SetSpeed and SetLabel keep their authored 2 and
  // "north", and Open takes nothing.
  root.GetComponent<Trigger>()->_onFire.Invoke(ActionArgument::Of(true));
  const Door* door = root.GetTransform().Find("Gate")->Owner().GetComponent<Door>();
  EXPECT_EQ(door->opened, 2);
  EXPECT_FLOAT_EQ(door->speed, 2);  // an integer fits a float method
  EXPECT_EQ(door->label, "north");
  EXPECT_TRUE(door->locked);  // no authored argument: the one passed in
}

TEST_F(Actions, UnknownMethodsAndWrongArgumentsAreContentErrors) {
  content.Write("bad.json", R"({"components": [{"type": "Trigger", "_onFire": [
      {"target": "", "component": "Door", "method": "Slam"},
      {"target": "", "component": "Door", "method": "SetLocked", "argument": "yes"}]}]})");
  // Both entries must be reported from one run, so the first bad call may not end the check of the
  // list.
  ContentCheck::Run();
  // Searches all recorded errors for a substring, so their order and number do not matter.
  auto has = [](const std::string& text) {
    for (const auto& e : Assets::Errors())
      if (e.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("bad.json: /components/0/_onFire/0: no action method \"Door.Slam\""));
  EXPECT_TRUE(has("bad.json: /components/0/_onFire/1: \"Door.SetLocked\" does not take this argument"));
}

TEST_F(Actions, ACallWhoseTargetIsGoneIsSkipped) {
  content.Write("t.json", R"({"components": [{"type": "Trigger", "_onFire": [
      {"target": "Gate", "component": "Door", "method": "Open"}]}], "children": [{"name": "Gate"}]})");
  SceneObject& root = Instantiate(*Assets::LoadTemplate("t.json"));
  // The gate is destroyed after loading, and a frame passes before the list is invoked, so the
  // call meets a target that existed once.
  Destroy(root.GetTransform().Find("Gate")->Owner());
  Frames(1);
  root.GetComponent<Trigger>()->_onFire.Invoke();  // nothing to call, nothing breaks
  EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

}  // namespace
}  // namespace eng::test

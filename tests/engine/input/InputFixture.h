// An engine with an input system and a scripted source, the way the app and the bot drive it.
#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "support/EngineFixture.h"

namespace eng::test {

class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    input.AddSource(&script);
    engine().AddSystem(&input);
  }

  InputSystem input;
  ScriptedInputSource script;
};

}  // namespace eng::test

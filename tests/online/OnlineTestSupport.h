// Fixture of the online tests: a fresh engine, a temporary data directory (device id, key-value
// store, the local backend's database), a content folder with the online configuration, and
// the online services with their in-process backend on a manual clock. Frames are pumped until
// a condition holds, waiting on the HTTP client's completions, never on the wall clock alone.
#pragma once

#include "backend/Clock.h"
#include "core/Seams.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DeviceId.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/OnlineConfig.h"
#include "online/OnlineServices.h"
#include "online/OnlineTypes.h"
#include "online/PlayfabGameController.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online_test {

// A device clock read through a function, for tests that set the device's own time.
class TestDeviceClock final : public DeviceClock {
 public:
  explicit TestDeviceClock(std::function<int64_t()> read) : _read(std::move(read)) {}
  int64_t NowMs() const override { return _read(); }

 private:
  std::function<int64_t()> _read;
};

class OnlineTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.MakeCurrent());
    eng::DeviceId::ForgetCache();
    RegisterOnlineTypes();
    content.Write("config/online.json", R"({"type": "OnlineConfig", "titleId": "KEEPF", "backendUrl": "local"})");
  }

  void TearDown() override {
    EngineTest::TearDown();
    services.reset();
    eng::KeyValueStore::Instance().Save();
    eng::DeviceId::ForgetCache();
  }

  // The services, added to the engine as the app does. The local backend shares one manual
  // clock across restarts, and takes tournament scores without a paid entry unless told.
  OnlineServices& StartServices(OnlineOptions options = {}) {
    options.tuneLocalServer = [this](kfb::ServerOptions& o) {
      o.clock = clock;
      o.limits.requireEnrolmentForTournamentScores = requireEnrolment;
      if (tuneServer) tuneServer(o);
    };
    services = std::make_unique<OnlineServices>(options);
    engine().AddSystem(services.get());
    return *services;
  }

  // Ends the session as quitting the game does: scenes first, then the services.
  void StopSession() {
    engine().Reset();
    services.reset();
  }

  struct Panels {
    eng::SceneObject* loading = nullptr;
    eng::SceneObject* busy = nullptr;
    eng::SceneObject* notice = nullptr;
    eng::Text* message = nullptr;
    eng::Button* closeNotice = nullptr;
    eng::SceneObject* nameForm = nullptr;
    eng::InputField* nameField = nullptr;
    eng::Text* nameNotice = nullptr;
    eng::Button* nameOk = nullptr;
    eng::SceneObject* tournament = nullptr;
    eng::SceneObject* earnSat = nullptr;
    eng::SceneObject* withdraw = nullptr;
  };

  eng::SceneObject& Panel(const std::string& name, eng::Transform* parent = nullptr, bool active = false) {
    eng::SceneObject& o = scene().CreateObject(name, parent);
    o.SetActive(active);
    return o;
  }

  // A controller wired to its panels as the home scene wires it; `configure` runs before it wakes.
  PlayfabGameController& MakeController(Panels& p, const std::function<void(PlayfabGameController&)>& configure = {}) {
    p.loading = &Panel("LoadingCanvas");
    p.busy = &Panel("LoadingPanel");
    p.notice = &Panel("NoticeBox");
    p.message = &Panel("Message", &p.notice->GetTransform(), true).AddComponent<eng::Text>();
    p.closeNotice = &Panel("Close", &p.notice->GetTransform(), true).AddComponent<eng::Button>();
    p.nameForm = &Panel("UserNamePanel");
    p.nameField = &Panel("NameField", &p.nameForm->GetTransform(), true).AddComponent<eng::InputField>();
    p.nameNotice = &Panel("NameNotice", &p.nameForm->GetTransform(), true).AddComponent<eng::Text>();
    p.nameOk = &Panel("Ok", &p.nameForm->GetTransform(), true).AddComponent<eng::Button>();
    p.tournament = &Panel("TournamentPanel");
    p.earnSat = &Panel("EarnSatPanel");
    p.withdraw = &Panel("WithdrawPanel");
    eng::SceneObject& object = scene().CreateObject("PlayfabGameController");
    object.SetActive(false);
    auto& c = object.AddComponent<PlayfabGameController>();
    c.loding_canva = p.loading;
    c.loadingPanel = p.busy;
    c.NoticeMsg = p.notice;
    c.ErrorMsg = p.message;
    c.noticeCloseButton = p.closeNotice;
    c.UserNamePanel = p.nameForm;
    c.UserNameField = p.nameField;
    c.UserNoticeText = p.nameNotice;
    c.userNameOkButton = p.nameOk;
    c.TournamentPanel = p.tournament;
    c.EarnSatPanel = p.earnSat;
    c.WithdrawPanel = p.withdraw;
    if (configure) configure(c);
    object.SetActive(true);
    return c;
  }

  // Runs frames until `done` holds (false after ten seconds of waiting for replies).
  // Runs a cloud function through the controller and waits for its reply (none after an error).
  std::optional<ResponseData> Run(PlayfabGameController& c, const std::string& name, const CloudScriptParameters& params = {}) {
    std::optional<ResponseData> reply;
    bool done = false;
    c.RunCloudScriptForResponse(
        name, params, false,
        [&](const ResponseData& r) {
          reply = r;
          done = true;
        },
        [&](const eng::backend::BackendError&) { done = true; });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return reply;
  }
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (services) services->Http().WaitForCompletion(0.05);
      engine().RunFrame();
    }
    return true;
  }
  // Runs a frame, then frames until no call is in flight any more.
  bool Settle() {
    engine().RunFrame();
    return PumpUntil([this] { return services->Http().Pending() == 0; });
  }

  eng::test::TempDataDir dir{"kf-online"};
  eng::test::TempContent content;
  std::shared_ptr<kfb::ManualClock> clock = std::make_shared<kfb::ManualClock>(1741168800000);  // Wed 2025-03-05 10:00 UTC
  bool requireEnrolment = false;
  std::function<void(kfb::ServerOptions&)> tuneServer;  // more rules for the local backend
  std::unique_ptr<OnlineServices> services;
};

}  // namespace online_test

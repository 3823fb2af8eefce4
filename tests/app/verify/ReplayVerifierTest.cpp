// The verifier's budget, with the shipped content: a replay that would take more CPU than it is
// given is stopped and refused, and the process then refuses a second replay (a game leaves
// process-wide state behind). One test: a process verifies one replay.
#include "verify/ReplayVerifier.h"

#include "GameTypes.h"
#include "support/TempDataDir.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/replay/ContentHash.h"
#include "engine/replay/InputLog.h"

#include <gtest/gtest.h>

namespace keepfall {
namespace {

TEST(ReplayVerifierTest, AReplayOverItsCpuBudgetIsStoppedAndASecondIsRefused) {
  eng::test::TempDataDir dir{"kf-verify"};
  ASSERT_TRUE(dir.MakeCurrent());
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  RegisterGameTypes();

  eng::replay::ReplayFile replay;
  replay.contentHash = eng::replay::ContentHash(eng::Assets::Root());
  replay.scene = "game";
  replay.hero = std::to_string(0);  // a fresh save's hero
  replay.screenWidth = 540;
  replay.screenHeight = 960;
  replay.offline = true;
  eng::replay::InputLogWriter log;
  eng::RawInput input;
  input.axes["Vertical"] = 1;
  for (int frame = 0; frame < 60 * 60 * 10; ++frame) log.Append(1.0 / 60, input);
  replay.frames = log.Frames();
  replay.inputLog = log.Bytes();
  const std::string bytes = eng::replay::EncodeReplay(replay);

  ReplayBudget budget;
  budget.cpuSeconds = 0.5;
  const ReplayVerdict stopped = VerifyReplay(bytes, budget);
  EXPECT_FALSE(stopped.ok);
  EXPECT_NE(stopped.reason.find("refused: over the CPU budget of 0.5 s at frame "), std::string::npos) << stopped.reason;
  EXPECT_GT(stopped.frames, 0);
  EXPECT_LT(stopped.frames, replay.frames);

  const ReplayVerdict second = VerifyReplay(bytes, ReplayBudget{});
  EXPECT_FALSE(second.ok);
  EXPECT_NE(second.reason.find("played a replay already"), std::string::npos) << second.reason;
}

}  // namespace
}  // namespace keepfall

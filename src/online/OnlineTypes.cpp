#include "online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "online/CheckforLogin.h"
#include "online/DatetimeEvent.h"
#include "online/DayChecker.h"
#include "online/EmailActive.h"
#include "online/ForgetPwdApi.h"
#include "online/NameManager.h"
#include "online/OnlineConfig.h"
#include "online/PlayfabGameController.h"
#include "online/TimeCashOutMnager.h"
#include "online/TimeManger.h"

void RegisterOnlineTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterAsset<OnlineConfig>("OnlineConfig");
  registry.RegisterComponent<PlayfabGameController>("PlayfabGameController");
  registry.RegisterComponent<CheckforLogin>("CheckforLogin");
  registry.RegisterComponent<ForgetPwdApi>("ForgetPwdApi");
  registry.RegisterComponent<NameManager>("NameManager");
  registry.RegisterComponent<EmailActive>("EmailActive");
  registry.RegisterComponent<TimeManger>("TimeManger");
  registry.RegisterComponent<TimeCashOutMnager>("TimeCashOutMnager");
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "rewardClicked", &TimeCashOutMnager::rewardClicked);
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "CheckTime", &TimeCashOutMnager::CheckTime);
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "claimReward", &TimeCashOutMnager::claimReward);
  registry.RegisterComponent<DayChecker>("DayChecker");
  registry.RegisterMethod<DayChecker>("DayChecker", "SetTime", &DayChecker::SetTime);
  registry.RegisterMethod<DayChecker>("DayChecker", "CheckAgain", &DayChecker::CheckAgain);
  registry.RegisterMethod<DayChecker>("DayChecker", "ClearRemainingTimeText", &DayChecker::ClearRemainingTimeText);
  registry.RegisterComponent<DatetimeEvent>("DatetimeEvent");
  registry.RegisterMethod<DatetimeEvent>("DatetimeEvent", "Restart", &DatetimeEvent::Restart);
}

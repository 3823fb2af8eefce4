#include "online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "online/CheckforLogin.h"
#include "online/EmailActive.h"
#include "online/ForgetPwdApi.h"
#include "online/NameManager.h"
#include "online/OnlineConfig.h"
#include "online/PlayfabGameController.h"

void RegisterOnlineTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterAsset<OnlineConfig>("OnlineConfig");
  registry.RegisterComponent<PlayfabGameController>("PlayfabGameController");
  registry.RegisterComponent<CheckforLogin>("CheckforLogin");
  registry.RegisterComponent<ForgetPwdApi>("ForgetPwdApi");
  registry.RegisterComponent<NameManager>("NameManager");
  registry.RegisterComponent<EmailActive>("EmailActive");
}

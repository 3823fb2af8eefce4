// The Kelto side of the wallet: reads the balance (kept in the key-value store under "kelto" as
// the backend last answered it), credits Kelto, and withdraws Kelto to a wallet address. Every
// change is made by a backend function; the screen only shows what the backend returns.
// One per process: the first becomes Instance(); a later one removes itself (the component).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "online/WalletUI.h"

#include <cstdint>
#include <string>

class WalletWithdraw final : public eng::Component {
 public:
  static WalletWithdraw* Instance() { return _instance; }

  eng::ObjectRef<WalletUI> walletUI;
  ENG_FIELDS(walletUI)

  void GetKelto();
  // `score` and `type` tell the backend what the credit is for; it decides the amount.
  void AddKelto(int32_t score, const std::string& type, bool isTrounament);
  bool WithdrawEligible();
  void WithdrawAmountInKelto(const std::string& address, float amountInKelto);
  void MaxKelto();

  // The stored mirror of the Kelto balance (a value below 0.000001 is stored as 0).
  static float StoredKelto();
  static void StoreKelto(double kelto);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline WalletWithdraw* _instance = nullptr;
};

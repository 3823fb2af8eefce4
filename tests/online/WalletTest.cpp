// The wallet screens against the local backend: the Kelto mirror, conversion at the backend's
// rates with its preview and button states, the Kelto withdrawal's address and amount checks,
// and the satoshi cash-out under the daily cap through the payment-service login.
#include "OnlineTestSupport.h"
#include "PaymentBrowser.h"

#include "engine/platform/DeepLinks.h"
#include "engine/ui/UiTypes.h"
#include "online/ConvertUIController.h"
#include "online/TimeCashOutMnager.h"
#include "online/WalletWithdraw.h"
#include "online/ZBDLoginController.h"

namespace online_test {
namespace {

using eng::backend::BackendError;

constexpr const char* kAddress = "0x52908400098527886E0F7030069857D2E4169EE7";

// A test calls StartServices, then Home, and only then funds or links the account: Fund needs the
// controller that Home returns, and Link uses the zbd pointer that Home sets.
class WalletTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    eng::RegisterUiTypes();
    eng::DeepLinks::Instance().Reset();
    // With autoApprove the payment page needs no user, so a test can finish a login by itself. The
    // addPoint limits leave room for Fund to credit 1000 satoshi in one call.
    tuneServer = [](kfb::ServerOptions& o) {
      o.payment.autoApprove = true;
      o.economy.addPointMaxPerCall = 100'000;
      o.economy.addPointMaxPerDay = 10'000'000;
    };
  }
  // DeepLinks is one instance for the whole process, so it is reset on both sides of a test. Here
  // that comes after the base teardown, to drop whatever arrives while the session closes as well.
  void TearDown() override {
    OnlineTest::TearDown();
    eng::DeepLinks::Instance().Reset();
  }

  eng::InputField& Field(const std::string& name) { return Panel(name, nullptr, true).AddComponent<eng::InputField>(); }
  eng::Text& Label(const std::string& name) { return Panel(name, nullptr, true).AddComponent<eng::Text>(); }
  eng::Button& Press(const std::string& name) { return Panel(name, nullptr, true).AddComponent<eng::Button>(); }

  // The home scene's wallet: the controller (its withdrawal form shares the wallet screen's
  // fields), the wallet screen, the conversion screen (closed) and the payment login.
  PlayfabGameController& Home() {
    // The members point at components owned by the scene, so they hold only while it lives. The
    // wallet screen is built before the controller because the controller is handed the same two
    // input fields.
    wallet = &scene().CreateObject("Wallet").AddComponent<WalletWithdraw>();
    eng::SceneObject& screen = Panel("WalletScreen");
    ui = &screen.AddComponent<WalletUI>();
    ui->_balance = &Label("Balance");
    ui->_walletAddress = &Field("Address");
    ui->_keltoAmount = &Field("Amount");
    wallet->walletUI = ui;
    eng::SceneObject& conversion = Panel("Conversion");
    convertUI = &conversion.AddComponent<ConvertUI>();
    convertUI->totalKelto = &Label("TotalKelto");
    convertUI->totalSats = &Label("TotalSats");
    convertUI->keltoInputField = &Field("KeltoInput");
    convertUI->satsInputField = &Field("SatsInput");
    convertUI->KeltoConvertButton = &Press("ToKelto");
    convertUI->SatoshiConvertButton = &Press("ToSats");
    convert = &conversion.AddComponent<ConvertUIController>();
    convert->convertUI = convertUI;
    eng::SceneObject& zbdObject = scene().CreateObject("ZBD", nullptr, false);
    zbd = &zbdObject.AddComponent<ZBDLoginController>();
    scene().MakeLive(zbdObject);
    // The callback's parameter c hides the outer c, which is not yet bound while MakeController
    // runs.
    PlayfabGameController& c = MakeController(panels, [&](PlayfabGameController& c) {
      c.addressInputText = ui->_walletAddress;
      c.amountInputText = ui->_keltoAmount;
    });
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a reference.
    EXPECT_TRUE(Settle());
    return c;
  }

  // Credits at the backend, then has GetPoint bring the controller's copy up to date. A failed
  // ASSERT ends only this helper; the calling test runs on.
  void Fund(PlayfabGameController& c, int sats) {
    ASSERT_TRUE(Run(c, "addPoint", CloudScriptParameters().Set("amount", sats))->success);
    c.GetPoint();
    ASSERT_TRUE(Settle());
  }
  // The browser has to exist before LoginViaBrowser so that it catches the opened page. The wait
  // is on LoggedIn itself, which turns true only once the redirect has come back and the account
  // is linked.
  void Link() {
    PaymentBrowser browser;
    zbd->LoginViaBrowser();
    ASSERT_TRUE(browser.Approve());
    ASSERT_TRUE(PumpUntil([&] { return zbd->LoggedIn; }));
  }

  Panels panels;
  WalletWithdraw* wallet = nullptr;
  WalletUI* ui = nullptr;
  ConvertUI* convertUI = nullptr;
  ConvertUIController* convert = nullptr;
  ZBDLoginController* zbd = nullptr;
};

TEST(WalletMirror, TinyBalancesAreStoredAsZero) {
  // The cut lies between the first two inputs: 0.0000004 becomes zero, 0.000001 is kept.
  // EXPECT_FLOAT_EQ compares in steps of float precision, so it tells 0.000001 from 0 where a
  // fixed tolerance could miss the difference.
  const std::pair<double, float> cases[] = {{0.0000004, 0.0f}, {0.000001, 0.000001f}, {12.5, 12.5f}, {-3, 0.0f}};
  for (const auto& [kelto, stored] : cases) {
    WalletWithdraw::StoreKelto(kelto);
    EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), stored) << kelto;
  }
}

TEST_F(WalletTest, TheLoginCreditIsShownAndMirrored) {
  StartServices();
  Home();
  EXPECT_EQ(ui->_balance->GetText(), "1.00");
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 1.0f);
  EXPECT_FALSE(panels.busy->ActiveSelf()) << "the busy overlay is hidden once the balance arrived";
}

TEST_F(WalletTest, ConversionPreviewsAtTheBackendsRatesAndConvertsUpToTheBalance) {
  StartServices();
  PlayfabGameController& c = Home();
  Fund(c, 1000);
  convert->Owner().SetActive(true);  // opening the screen reads the rates
  ASSERT_TRUE(Settle());
  EXPECT_EQ(convertUI->totalKelto->GetText(), "1.00");
  EXPECT_EQ(convertUI->totalSats->GetText(), "1000") << "satoshi are whole";
  // The two rates are reciprocal and the numbers below follow from them: 1000 satoshi * 0.0025 =
  // 2.50 kelto, and 1 kelto * 400 = 400 satoshi.
  EXPECT_FLOAT_EQ(convert->conversionRateSatToKelto, 0.0025f);
  EXPECT_FLOAT_EQ(convert->conversionRateKeltoToSat, 400.0f);

  struct Case {
    const char* sats;
    bool clickable;
  };
  // The balance is 1000, so the full amount passes and 1000.5 does not. KeltoConvertButton
  // converts to kelto and therefore follows the satoshi field. The final 10 shows that the button
  // comes back after being disabled.
  for (const Case k : {Case{"1000", true}, Case{"1000.5", false}, Case{"abc", false}, Case{"", false}, Case{"10", true}}) {
    convertUI->satsInputField->SetText(k.sats);
    convert->ConvertSatsToKeltoUI(false);
    EXPECT_EQ(convertUI->KeltoConvertButton->Interactable(), k.clickable) << k.sats;
  }
  convertUI->satsInputField->SetText("1000");
  convert->ConvertSatsToKeltoUI(false);
  EXPECT_EQ(convertUI->keltoInputField->GetText(), "2.50");
  // With true, the 2.50 in the field is replaced by the whole kelto balance, 1.00, and the preview
  // is worked out from that; false keeps what was typed.
  convert->ConvertKeltoToSatsUI(true);
  EXPECT_EQ(convertUI->keltoInputField->GetText(), "1.00");
  EXPECT_EQ(convertUI->satsInputField->GetText(), "400");
  EXPECT_TRUE(convertUI->SatoshiConvertButton->Interactable()) << "the whole balance may be converted";
  // The preview is what the backend pays: whole satoshi, a fraction dropped, float error not.
  for (const auto& [kelto, sats] : {std::pair{"0.7", "280"}, {"0.0049", "1"}, {"0.001", "0"}}) {
    // 0.7 * 400 = 280, 0.0049 * 400 = 1.96 gives 1, and 0.001 * 400 = 0.4 gives 0. Since 0.7 has
    // no exact binary form, a product a hair under 280 must not be cut to 279.
    convertUI->keltoInputField->SetText(kelto);
    convert->ConvertKeltoToSatsUI(false);
    EXPECT_EQ(convertUI->satsInputField->GetText(), sats) << kelto;
  }

  // Typed afresh because the last preview left 0 in this field. The 1000 satoshi become 2.5 kelto
  // on top of the existing 1.
  convertUI->satsInputField->SetText("1000");
  convert->ConversionToKelto();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "Conversion Success");
  EXPECT_EQ(convertUI->totalKelto->GetText(), "3.50");
  EXPECT_EQ(convertUI->totalSats->GetText(), "0");
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 3.5f);
  EXPECT_EQ(c.Totalsats, 0);

  // The satoshi balance is 0 by now. Calling the method directly passes by the button and its
  // state, so the refusal itself is tested.
  convertUI->satsInputField->SetText("5");
  convert->ConversionToKelto();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "Conversion Error: Not enough satoshi") << "a refusal is not shown as a success";
  EXPECT_FALSE(panels.busy->ActiveSelf());
}

TEST_F(WalletTest, TheKeltoWithdrawalChecksTheAddressAndTheAmountBeforeTheBackendMovesIt) {
  StartServices();
  PlayfabGameController& c = Home();
  struct Case {
    const char* address;
    const char* amount;
    const char* notice;
  };
  // The order matters: the refused rows must leave the balance of 1 untouched for the last row,
  // which spends it.
  const Case cases[] = {
      {"", "1", " Address or Amount can not be empty !"},
      {kAddress, "", " Address or Amount can not be empty !"},
      {"0xnot-a-wallet", "1",
       "Your deposite Address not exist on kelto wallet. please download kelto wallet create account on kelto wallet and get "
       "your deposite address!"},
      {kAddress, "0.5", "Minimum Amount Should be 1 kelto!"},
      {kAddress, "5", "Minimum Amount Should be 1 kelto!"},  // more than the balance
      {kAddress, "abc", "Minimum Amount Should be 1 kelto!"},
      {kAddress, "1", "Withdraw Success"},  // exactly the balance of 1
  };
  eng::LogCapture log;
  for (const Case& k : cases) {
    // Cleared because neighbouring rows expect the same notice, and a leftover text would pass for
    // a new one.
    panels.message->SetText("");
    ui->_walletAddress->SetText(k.address);
    ui->_keltoAmount->SetText(k.amount);
    c.WithdrawAll();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panels.message->GetText(), k.notice) << k.address << " " << k.amount;
    EXPECT_FALSE(panels.busy->ActiveSelf()) << k.address << " " << k.amount;
  }
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 0.0f);
  EXPECT_EQ(ui->_balance->GetText(), "0.00");
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kAddress), std::string::npos) << "address logged: " << line.text;

  // ValidateInput answers -0.1 for text it cannot read as a number, and a decimal comma counts as
  // such. The bad input comes second so that its notice is the one still shown.
  EXPECT_FLOAT_EQ(c.ValidateInput("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(c.ValidateInput("2,5"), -0.1f);
  EXPECT_EQ(panels.message->GetText(), "Invalid input. Please enter Number.");
}

TEST_F(WalletTest, TheKeltoWithdrawalSendsTheTypedAmount) {
  StartServices();
  PlayfabGameController& c = Home();
  Fund(c, 1000);
  // This runs at the backend without the conversion screen, so GetKelto has to refresh the mirror:
  // 1 + 1000 * 0.0025 = 3.5. The withdrawal of 1.25 then leaves 2.25.
  ASSERT_TRUE(Run(c, "conversionToKelto", CloudScriptParameters().Set("satoshi", 1000))->success);
  wallet->GetKelto();
  ASSERT_TRUE(Settle());
  ASSERT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 3.5f);
  ui->_walletAddress->SetText(kAddress);
  ui->_keltoAmount->SetText("1.25");
  c.WithdrawAll();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "Withdraw Success");
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 2.25f) << "only the typed amount left the wallet";

}

TEST_F(WalletTest, AWalletCheckThatCannotBeMadeStopsTheKeltoWithdrawal) {
  // Points the address check at a local port where nothing is expected to listen, so the request
  // cannot connect. Written before StartServices so that the session starts with it.
  content.Write("config/online.json", R"({"type": "OnlineConfig", "titleId": "KEEPF", "backendUrl": "local",
    "walletUserExistsUrl": "http://127.0.0.1:9/wallet/api/user/user-exists?address="})");
  StartServices();
  PlayfabGameController& c = Home();
  ASSERT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 1.0f);
  ui->_walletAddress->SetText(kAddress);
  ui->_keltoAmount->SetText("1");
  c.WithdrawAll();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "no internet");
  EXPECT_FALSE(panels.busy->ActiveSelf());
  // Reading the balance again makes the last expectation speak for the backend's amount, not just
  // for an untouched mirror.
  wallet->GetKelto();
  ASSERT_TRUE(Settle());
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 1.0f) << "nothing was withdrawn";
}

TEST_F(WalletTest, TheCashOutNeedsTheLinkedAccountAndIsCutToTheDailyCap) {
  StartServices();
  PlayfabGameController& c = Home();
  eng::SceneObject& cooldownObject = scene().CreateObject("Cooldown");
  cooldownObject.AddComponent<TimeCashOutMnager>();
  // 350 is above the cap of 200, so the first cash-out is cut and 150 remain for the following
  // day.
  Fund(c, 350);

  {
    PaymentBrowser browser;
    c.Withdraw(0);
    EXPECT_EQ(browser.opened.size(), 1u) << "without a linked account the login starts instead";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(c.Totalsats, 350);
  }
  Link();

  c.Withdraw(0);
  // Checked before Settle, because the amount is already worked out when Withdraw returns: the
  // smaller of 350 and 200. FullFillBarPayment is true for this capped amount and false for the
  // 150 further down.
  EXPECT_EQ(c.satoshiToDetuct, 200);
  EXPECT_TRUE(c.FullFillBarPayment);
  ASSERT_TRUE(Settle());
  EXPECT_NE(panels.message->GetText().find("200 sats sent to"), std::string::npos) << panels.message->GetText();
  EXPECT_EQ(c.Totalsats, 150);
  EXPECT_EQ(c.satsRedeemed, 200);
  EXPECT_FALSE(eng::KeyValueStore::Instance().GetString("CashOutTime").empty()) << "the daily cooldown started";

  c.Withdraw(0);  // nothing left of today's cap: the backend says so
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "Daily cash-out limit reached, come back tomorrow");
  EXPECT_EQ(c.Totalsats, 150);

  clock->AdvanceSeconds(15 * 3600);  // past midnight UTC, within the session's lifetime
  // satsRedeemed is the controller's copy, so it has to be fetched again before the new day's 0
  // replaces the 200.
  c.GetsatRedeemed();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.satsRedeemed, 0);
  c.Withdraw(0);
  EXPECT_EQ(c.satoshiToDetuct, 150);
  EXPECT_FALSE(c.FullFillBarPayment);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.Totalsats, 0);

  // No Settle here: an empty balance is refused on the spot, without waiting for an answer.
  c.Withdraw(0);
  EXPECT_EQ(panels.message->GetText(), "NOT ENOUGH BALANCE!");
}

TEST_F(WalletTest, ABackendWithoutTheLinkAsksForThePaymentLoginAndShowsWhy) {
  StartServices();
  PlayfabGameController& c = Home();
  Fund(c, 50);
  zbd->LoggedIn = true;  // believed linked, but the backend has no link for this player
  PaymentBrowser browser;
  // LoggedIn is only the client's belief. The backend's refusal clears it and opens the login
  // page, and the 50 satoshi stay where they are.
  c.Withdraw(0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(panels.message->GetText(), "please login with ZEBEDEE");
  EXPECT_EQ(browser.opened.size(), 1u);
  EXPECT_FALSE(zbd->LoggedIn);
  EXPECT_EQ(c.Totalsats, 50);
}

}  // namespace
}  // namespace online_test

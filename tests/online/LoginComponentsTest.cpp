// The small login-side components: the sign-in check, the forgot-password form, the local name.
#include "OnlineTestSupport.h"

#include "online/CheckforLogin.h"
#include "online/ForgetPwdApi.h"
#include "online/NameManager.h"
#include "engine/ui/Image.h"

namespace online_test {
namespace {

// Drives three login-side components and checks the objects, texts and stored values they change.
// The sign-in check and the local name take their input from the key-value store, so their tests
// write it before the component runs. The sign-in check is added to an inactive menu, so that it
// finds LoginUI set when the menu is activated. The form test counts frames to step across the
// three-second reset.
class LoginComponentsTest : public OnlineTest {};

TEST_F(LoginComponentsTest, CheckforLoginShowsTheLoginFormUntilTheDeviceSignedIn) {
  struct Case {
    std::optional<int32_t> signin;
    bool swapped;
  };
  // A missing key and a stored 0 both bring up the login form and hide the menu. Any other value
  // tried, even -1, counts as signed in.
  for (const Case k : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{-1, false}}) {
    auto& store = eng::KeyValueStore::Instance();
    store.DeleteKey("signin");
    if (k.signin) store.SetInt("signin", *k.signin);
    eng::SceneObject& login = Panel("LoginUI");
    eng::SceneObject& menu = scene().CreateObject("Menu");
    menu.SetActive(false);
    menu.AddComponent<CheckforLogin>().LoginUI = &login;
    menu.SetActive(true);
    // In a failure message -99 stands for the missing key.
    EXPECT_EQ(menu.ActiveSelf(), !k.swapped) << k.signin.value_or(-99);
    EXPECT_EQ(login.ActiveSelf(), k.swapped) << k.signin.value_or(-99);
  }
}

TEST_F(LoginComponentsTest, ForgetPwdMarksAnEmptyFieldForThreeSeconds) {
  eng::SceneObject& form = scene().CreateObject("ForgotForm");
  auto& background = Panel("Email", &form.GetTransform(), true).AddComponent<eng::Image>();
  auto& field = background.Owner().AddComponent<eng::InputField>();
  auto& required = Panel("Required", &form.GetTransform(), true).AddComponent<eng::Text>();
  auto& apiError = Panel("ApiError", &form.GetTransform(), true).AddComponent<eng::Text>();
  eng::SceneObject& button = Panel("Send", &form.GetTransform(), false);
  eng::SceneObject& toast = Panel("Toast", &form.GetTransform(), true);
  auto& f = form.AddComponent<ForgetPwdApi>();
  f.emailForForgetIF = &field;
  f.EmptyFieldforForget1 = &required;
  f.apiErrorResponse = &apiError;
  f.nonResponsiveButton = &button;
  f.successfullySentToServerToast = &toast;
  const eng::Color white{1, 1, 1, 1};

  field.SetText("someone@example.com");
  f.forgetPwd();
  EXPECT_EQ(required.GetText(), "");
  EXPECT_EQ(background.GetColor(), white);

  field.SetText("");
  // Put there so that the timed reset can be seen to clear the server's message as well.
  apiError.SetText("server said no");
  f.forgetPwd();
  EXPECT_EQ(required.GetText(), "*required");
  EXPECT_EQ(background.GetColor(), ForgetPwdApi::WarningTint());
  // Spelled out again because the check above compares the background with WarningTint itself and
  // would not notice a changed tint.
  const eng::Color expected{212 / 255.0f, 173 / 255.0f, 173 / 255.0f, 1};
  EXPECT_EQ(ForgetPwdApi::WarningTint(), expected);
  // 170 frames are about 2.83 s and the next 20 make 3.17 s, so the mark has to go between the two
  // checks.
  Frames(170);  // under three seconds at 60 frames per second
  EXPECT_EQ(required.GetText(), "*required");
  Frames(20);
  EXPECT_EQ(required.GetText(), "");
  EXPECT_EQ(apiError.GetText(), "");
  EXPECT_EQ(background.GetColor(), white);

  // The field is still empty, so this marks it again; the clear below must remove the mark at
  // once, without waiting for the timer.
  f.forgetPwd();
  field.SetText("typed@example.com");
  f.clearallInputsforForget();
  EXPECT_EQ(field.GetText(), "");
  EXPECT_EQ(required.GetText(), "");
  EXPECT_EQ(background.GetColor(), white);

  // The toast starts visible and the button hidden, so both have to flip.
  f.hideSuccess();
  EXPECT_FALSE(toast.ActiveSelf());
  EXPECT_TRUE(button.ActiveSelf());
}

TEST_F(LoginComponentsTest, NameManagerReadsAndStoresTheLocalName) {
  eng::KeyValueStore::Instance().SetString("name", "Brenna");
  eng::SceneObject& object = scene().CreateObject("Name");
  auto& typed = Panel("Typed", &object.GetTransform(), true).AddComponent<eng::Text>();
  auto& m = object.AddComponent<NameManager>();
  m.NameText = &typed;
  Frames(1);
  EXPECT_EQ(m.Name, "Brenna");
  typed.SetText("Aldric");
  m.OK();
  EXPECT_EQ(m.Name, "Aldric");
  EXPECT_EQ(eng::KeyValueStore::Instance().GetString("name"), "Aldric");
  // OK has to save the store as well as set the name.
  EXPECT_FALSE(eng::KeyValueStore::Instance().HasUnsavedChanges());
}

}  // namespace
}  // namespace online_test

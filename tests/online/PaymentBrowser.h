// A stand-in for the system browser in the payment-login tests: records the address the game
// opens, then plays the user who approves on the payment service's page (the local backend
// redirects at once with autoApprove) and follows the redirect, which reaches the game through
// the loopback listener or is handed back for a deep link.
#pragma once

#include "engine/platform/Browser.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

namespace online_test {

class PaymentBrowser {
 public:
  PaymentBrowser() {
    eng::Browser::SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~PaymentBrowser() { eng::Browser::SetOpener(nullptr); }
  PaymentBrowser(const PaymentBrowser&) = delete;
  PaymentBrowser& operator=(const PaymentBrowser&) = delete;

  // Approves the last opened page; answers the redirect address (with code and state). An
  // http redirect (the loopback listener) is followed as a browser would.
  std::optional<std::string> Approve() {
    if (opened.empty()) return std::nullopt;
    const std::string url = opened.back();
    const size_t pathAt = url.find('/', url.find("://") + 3);
    httplib::Client service(url.substr(0, pathAt));
    const auto res = service.Get(url.substr(pathAt).c_str());
    if (!res || res->status != 302) {
      ADD_FAILURE() << "the authorization page did not redirect: " << (res ? res->body : "no reply");
      return std::nullopt;
    }
    const std::string location = res->get_header_value("Location");
    if (location.rfind("http://127.0.0.1:", 0) == 0) {
      const size_t at = location.find('/', 7);
      httplib::Client listener(location.substr(0, at));
      const auto back = listener.Get(location.substr(at).c_str());
      EXPECT_TRUE(back && back->status == 200) << "the loopback listener answers the browser";
    }
    return location;
  }

  std::vector<std::string> opened;
};

}  // namespace online_test

// The browser build's page served from the backend's folder, and nothing outside it.
#include <gtest/gtest.h>

#include <fstream>

#include "BackendFixture.h"
#include "backend/HttpServer.h"
#include "backend/PageFiles.h"

namespace kfb::test {
namespace {

class PageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempDir("page");
    page = dir / "page";
    std::filesystem::create_directories(page / "assets");
    std::ofstream(page / "index.html") << "<html>";
    std::ofstream(page / "index.wasm") << "\0asm";
    std::ofstream(dir / "secret.db") << "tickets";
    std::filesystem::create_symlink(dir / "secret.db", page / "escape.db");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir, page;
};

TEST_F(PageFilesTest, ServesThePageAndRefusesWhatLiesOutsideIt) {
  struct Case {
    const char* path;
    bool served;
    const char* type;
  };
  const Case cases[] = {
      {"/", true, "text/html; charset=utf-8"},
      {"/index.html", true, "text/html; charset=utf-8"},
      {"/index.wasm", true, "application/wasm"},
      {"/../secret.db", false, ""},
      {"/assets/../index.html", false, ""},  // no ".." at all, even one that stays inside
      {"/escape.db", false, ""},             // a link out of the folder
      {"/assets", false, ""},                // a folder is not a file
      {"/missing.js", false, ""},
      {"index.html", false, ""},
  };
  for (const Case& c : cases) {
    HttpResponse res;
    res.status = 404;
    EXPECT_EQ(ServePageFile(page.string(), c.path, res), c.served) << c.path;
    if (!c.served) continue;
    EXPECT_EQ(res.status, 200) << c.path;
    EXPECT_EQ(res.contentType, c.type) << c.path;
  }
  HttpResponse index;
  ASSERT_TRUE(ServePageFile(page.string(), "/", index));
  EXPECT_EQ(index.body, "<html>");
  HttpResponse none;
  EXPECT_FALSE(ServePageFile("", "/", none)) << "no page folder configured";
}

}  // namespace
}  // namespace kfb::test

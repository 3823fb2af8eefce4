// Draws real frames through SDL and OpenGL. Needs a display: ctest runs these cases under Xvfb
// (test_engine_render_xvfb, which sets KF_RENDER_GL=1); otherwise they skip with a message.
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpellIndicator.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Window.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace eng::test {
namespace {

// PixelAt works out its offsets from this size, and the pixel positions in the cases assume it
// too.
constexpr int kWidth = 320, kHeight = 240;

struct Rgb {
  int r, g, b;
};

// Opens a real window for each case but leaves the renderer to Start(), so a case can pass its own
// options or capture the log first. The usual order is Start(), BuildScene(), Frames(), and then
// reading pixels or frame statistics.
class GLRenderTest : public EngineTest {
 protected:
  // The base set-up comes before any skip, because TearDown runs for skipped cases as well and
  // undoes it.
  void SetUp() override {
    EngineTest::SetUp();
    // Run by the test_engine_render_xvfb entry (under xvfb-run, with leak checks off: the X and
    // GL libraries keep allocations until exit). Anyone with a display can set KF_RENDER_GL=1.
    if (!std::getenv("KF_RENDER_GL")) GTEST_SKIP() << "drawing cases run under xvfb-run in test_engine_render_xvfb";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (is Xvfb installed?)";
    std::string error;
    window = Window::Open({"render test", kWidth, kHeight, false, true, false}, error);
    if (!window) GTEST_SKIP() << "no usable display: " << error;
  }
  // The order matters: the system leaves the engine first, the current renderer is cleared before
  // it is destroyed, and the window goes last because the renderer was created on it. A skipped
  // case has added nothing, hence the flag.
  void TearDown() override {
    if (added) engine().RemoveSystem(&system);
    EngineTest::TearDown();
    Renderer::SetCurrent(nullptr);
    renderer.reset();
    window.reset();
  }

  void Start(const GLRenderer::Options& options = {}) {
    renderer = GLRenderer::Create(*window, options);
    ASSERT_NE(renderer, nullptr);
    Renderer::SetCurrent(renderer.get());
    engine().AddSystem(&system);
    added = true;
  }

  // A lit floor, a box casting a shadow and an overlay quad in the bottom-left corner.
  void BuildScene() {
    auto& camObj = scene().CreateObject("Camera");
    // The camera looks down at the origin from the front. The pointer is kept because WorldPixel
    // projects world points through it.
    camObj.GetTransform().SetPosition({0, 10, -8});
    camObj.GetTransform().LookAt({0, 0, 0});
    camera = &camObj.AddComponent<Camera>();
    camera->_backgroundColor = {0, 0, 0, 1};

    auto& sunObj = scene().CreateObject("Sun");
    sunObj.GetTransform().SetForward(Math::Normalized(kSunDirection));
    sun = &sunObj.AddComponent<Light>();
    sun->_color = {1, 1, 1, 1};
    sun->_ambient = {0.3f, 0.3f, 0.3f, 1};
    // At full strength a shadow takes away all of the sun and leaves just the ambient part, which
    // the expected dark value relies on.
    sun->_shadowStrength = 1;

    auto& floor = scene().CreateObject("Floor").AddComponent<MeshRenderer>();
    floor._mesh = MeshRenderer::Plane;
    floor._size = {20, 1, 20};
    floor._color = {0.6f, 0.6f, 0.6f, 1};

    auto& box = scene().CreateObject("Box").AddComponent<MeshRenderer>();
    // With a height of 2 and its centre at y 1 the box stands on the floor, and its top face is at
    // y 2, where the cases sample it.
    box.GetTransform().SetPosition({0, 1, 0});
    box._mesh = MeshRenderer::Box;
    box._size = {2, 2, 2};
    box._color = {0.8f, 0.2f, 0.2f, 1};

    // Needs the renderer, so Start() has to come before BuildScene(). The pixel (35, 35) checked
    // later lies inside this quad.
    renderer->OnBuildOverlay.Subscribe([](DrawList2D& list) {
      Quad2D q{10, 10, 60, 60};
      q.r = 0;
      q.g = 0;
      q.b = 255;
      list.quads.push_back(q);
    });
  }

  Rgb PixelAt(const std::vector<uint8_t>& pixels, int x, int y) const {
    // Screen y counts from the bottom while the rows start at the top, so y 35 is row 240 - 1 - 35
    // = 204. There are four bytes to a pixel, and the fourth is left out.
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;  // rows top down
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // Takes the pixel that a world point falls on. It needs the camera from BuildScene(), and the
  // point has to be in view and not hidden behind something else.
  Rgb WorldPixel(const std::vector<uint8_t>& pixels, const Vec3& world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    EXPECT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight) << "point off screen";
    return PixelAt(pixels, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // KF_RENDER_SHOT_DIR chooses where the pictures go; without it they land in the system's
  // temporary directory.
  static std::string ShotPath(const char* name) {
    const char* dir = std::getenv("KF_RENDER_SHOT_DIR");
    return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name).string();
  }

  // The way the light travels, not the way to the sun. Its length is 1.5, so normalised its y is
  // -1/1.5, the cosine used for the lit floor.
  const Vec3 kSunDirection{1, -1, 0.5f};
  const Vec3 kLitFloor{-3, 0, -3};
  // Going back from here against the sun by 0.8 steps gives (1, 0.8, 0.2), a point on the side
  // face of the box.
  const Vec3 kShadowedFloor{1.8f, 0, 0.6f};  // the box stands between it and the sun
  std::unique_ptr<Window> window;
  std::unique_ptr<GLRenderer> renderer;
  RenderSystem system;
  bool added = false;
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

TEST_F(GLRenderTest, LitFloorShadowAndOverlayShowInTheScreenshot) {
  Start();
  BuildScene();
  Frames(2);
  const std::string shot = ShotPath("render_scene.png");
  ASSERT_TRUE(renderer->SaveScreenshot(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
  const auto pixels = renderer->ReadPixels();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight * 4);

  // floor colour x (ambient + sun x cos angle); the sun comes in at 1/1.5 of straight down.
  const float lit = 0.6f * (0.3f + 1 / 1.5f) * 255;
  // The lit value comes to about 148 and the dark one to about 46, so a tolerance of 10 cannot mix
  // them up.
  const float dark = 0.6f * 0.3f * 255;
  const Rgb floor = WorldPixel(pixels, kLitFloor);
  EXPECT_NEAR(floor.r, lit, 10);
  EXPECT_NEAR(floor.g, lit, 10);
  EXPECT_NEAR(floor.b, lit, 10);
  const Rgb shadow = WorldPixel(pixels, kShadowedFloor);
  EXPECT_NEAR(shadow.r, dark, 10);
  EXPECT_EQ(shadow.r, shadow.b) << "a shadow darkens, it does not tint";
  const Rgb box = WorldPixel(pixels, {0, 2, 0});  // the top face
  // The box has four times as much red as green and the light is white, so the ratio holds however
  // bright the face is.
  EXPECT_GT(box.r, box.g * 2);
  const Rgb overlay = PixelAt(pixels, 35, 35);
  EXPECT_EQ(overlay.r, 0);
  EXPECT_EQ(overlay.g, 0);
  // The overlay is not lit, so its colour must come through exactly.
  EXPECT_EQ(overlay.b, 255);

  const FrameStats& s = renderer->LastFrameStats();
  EXPECT_EQ(s.shadowDrawCalls, 2);
  EXPECT_EQ(s.drawCalls, 2 + 2 + 1) << "shadow pass, floor and box, one overlay run";

  // Shadows switched off at run time: the same spot is lit like the rest of the floor.
  sun->SetShadows(false);
  Frames(1);
  const Rgb unshadowed = WorldPixel(renderer->ReadPixels(), kShadowedFloor);
  EXPECT_NEAR(unshadowed.r, lit, 10);
  // Zero shows that the shadow pass is left out altogether, not drawn and then ignored.
  EXPECT_EQ(renderer->LastFrameStats().shadowDrawCalls, 0);
}

TEST_F(GLRenderTest, TorchLightProbesAndDetailPatternsShowOnTheFloorAndTheBox) {
  Start();
  BuildScene();
  // Without shadows the sun lights the whole floor evenly, so a difference between two floor
  // points comes from the torch.
  sun->SetShadows(false);
  auto& torch = scene().CreateObject("Torch");
  // Half a unit above the lit floor point. The point it is compared with, at x 3, is 6 units away
  // and beyond the range of 3.
  torch.GetTransform().SetPosition({-3, 0.5f, -3});
  Light& light = torch.AddComponent<Light>();
  light._type = Light::Point;
  light._color = {1, 0.4f, 0.1f, 1};
  light._intensity = 2;
  light._range = 3;
  Frames(1);
  auto pixels = renderer->ReadPixels();
  const Rgb warm = WorldPixel(pixels, kLitFloor), plain = WorldPixel(pixels, {3, 0, -3});
  EXPECT_GT(warm.r, plain.r + 40) << "the torch lights the floor near it";
  EXPECT_GT(warm.r - warm.b, plain.r - plain.b + 30) << "in its own colour";

  // The box takes its light from a probe once probes are laid out: a blue probe turns it blue.
  LightProbes::Instance().LayOut({-10, 1, -10}, 20, 2, 2);
  // All probes get the same blue, so the blend is the same anywhere in the grid. The box's blue of
  // 0.2 times 1.5 gives about 76 of 255, and its red gets no light at all.
  for (SphericalHarmonicsL2& p : LightProbes::Instance().Probes()) p.AddAmbientLight({0, 0, 1.5f});
  Frames(1);
  pixels = renderer->ReadPixels();
  const Rgb box = WorldPixel(pixels, {0, 2, 0});
  // The probes are shared by the whole process, so they are removed before the next frame and
  // before other cases.
  LightProbes::Instance().Clear();
  EXPECT_LT(box.r, 10);
  EXPECT_GT(box.b, 40);

  // A floor of flagstones: its joints darken it unevenly where the plain floor was even.
  auto flags = std::make_shared<Material>();
  // The same grey as the plain floor, so what varies below is the pattern.
  flags->_color = {0.6f, 0.6f, 0.6f, 1};
  flags->_detail = Material::Flagstones;
  flags->_detailScale = 2;
  scene().Find("Floor")->GetComponent<MeshRenderer>()->SetSharedMaterial(flags);
  // The torch would light the floor unevenly by itself, so it is off while evenness is measured.
  light.SetEnabled(false);
  Frames(1);
  pixels = renderer->ReadPixels();
  int darkest = 255, lightest = 0;
  // Walks two units along the floor in small steps, so the samples meet both joints and stone
  // faces.
  for (float x = 2; x < 4; x += 0.05f) {
    const Rgb p = WorldPixel(pixels, {x, 0, -3.5f});
    darkest = std::min(darkest, p.g);
    lightest = std::max(lightest, p.g);
  }
  EXPECT_GT(lightest - darkest, 40);
}

TEST_F(GLRenderTest, AFourCornerOverlayQuadFillsItsTurnedShapeOnly) {
  // No scene is built here: the overlay is drawn without a camera.
  Start();
  // A diamond around (200, 120) and a triangle (a quad with a repeated last point) to its left.
  renderer->OnBuildOverlay.Subscribe([](DrawList2D& list) {
    Quad2D diamond;
    // The first two lists are the x and the y values of the corners: (200, 80), (160, 120), (200,
    // 160) and (240, 120).
    diamond.SetCorners({200, 160, 200, 240}, {80, 120, 160, 120}, {0.5f, 0, 0.5f, 1}, {0, 0.5f, 1, 0.5f});
    diamond.r = 255;
    diamond.g = diamond.b = 0;
    list.quads.push_back(diamond);
    Quad2D triangle;
    // The corners are (40, 40), (40, 120) and (120, 40) twice, so the long side runs along x + y =
    // 160. The point (50, 60) adds up to 110 and is inside; (110, 110) adds up to 220 and is
    // outside.
    triangle.SetCorners({40, 40, 120, 120}, {40, 120, 40, 40}, {0, 0, 1, 1}, {0, 1, 0, 0});
    triangle.g = 255;
    triangle.r = triangle.b = 0;
    list.quads.push_back(triangle);
  });
  Frames(2);
  const auto pixels = renderer->ReadPixels();
  // A point is inside the diamond when its x and y distances from (200, 120) add up to less than
  // 40. Near the tip that is 0 + 35; for the three outside points it is 35 + 35.
  const Rgb centre = PixelAt(pixels, 200, 120), nearTip = PixelAt(pixels, 200, 85);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(nearTip.r, 255);
  // Inside the diamond's bounding box but outside the diamond: untouched.
  for (const auto& [x, y] : {std::pair{165, 85}, std::pair{235, 155}, std::pair{235, 85}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_NE(PixelAt(pixels, x, y).r, 255);
  }
  EXPECT_EQ(PixelAt(pixels, 50, 60).g, 255);   // inside the triangle, near its right angle
  EXPECT_NE(PixelAt(pixels, 110, 110).g, 255);  // above its long side
}

// The scene's programs are built with the first frame that has a camera.
TEST_F(GLRenderTest, ABrokenShaderIsNamedAndFallsBackToPlainColours) {
  GLRenderer::Options options;
  options.fragmentOverrides["lit"] = "#version 330 core\nthis is not a shader";
  // Capturing starts before the renderer is created, so a message from its creation would be seen
  // too.
  LogCapture log;
  Start(options);
  Frames(1);
  EXPECT_FALSE(log.Contains("Shader 'lit'")) << "a frame without a camera builds no scene program";
  BuildScene();
  Frames(1);
  EXPECT_TRUE(log.Contains("Shader 'lit'"));
  EXPECT_TRUE(renderer->UsingFallbackShader());
  const auto pixels = renderer->ReadPixels();
  const Rgb floor = WorldPixel(pixels, kLitFloor);
  // Plain colour gives 153 where the lit shader would give about 148, so the tolerance of 2 tells
  // the two apart.
  EXPECT_NEAR(floor.r, 0.6f * 255, 2) << "plain colour, never a black screen";
  const Rgb box = WorldPixel(pixels, {0, 2, 0});
  EXPECT_NEAR(box.r, 0.8f * 255, 2);
}

TEST_F(GLRenderTest, DecalsIndicatorsParticlesAndTrailsDrawOverTheFloor) {
  Start();
  BuildScene();
  auto& splats = scene().CreateObject("Splats").AddComponent<DecalRenderer>();
  // The splats are drawn once but must still be there after the frames of the trail loop below.
  splats._clearEachFrame = false;
  const Vec3 splatAt{-3, 0.02f, 2};
  for (int i = 0; i < 500; ++i) {
    const float a = i * 0.7f;
    // These lie on an ellipse around z -4 that reaches from about -5.5 to -2.5, well away from the
    // splat at z 2 that is checked by colour.
    splats.Draw({std::cos(a) * 6, 0.02f, -4 + std::sin(a) * 1.5f}, 0.4f, 0.4f, 0, {90, 0, 0, 200});
  }
  splats.Draw(splatAt, 1.5f, 1.5f, 0, {255, 0, 0, 255});
  auto& indicator = scene().CreateObject("Indicator").AddComponent<SpellIndicator>();
  indicator.GetTransform().SetPosition({3, 0, 3});
  indicator._shape = SpellIndicator::Cone;
  indicator._radius = 2.5f;
  indicator.SetProgress(0.6f);
  auto& burst = scene().CreateObject("Burst").AddComponent<ParticleSystem>();
  burst.GetTransform().SetPosition({-2, 1.5f, -1});
  burst._bursts = {{0, 60}};
  // Long enough for all 60 particles of the burst to be alive when the last frame is counted.
  burst._startLifetime = {5, 5};
  burst._startColor = {1, 0.8f, 0.2f, 1};
  auto& trail = scene().CreateObject("Trail").AddComponent<TrailRenderer>();
  trail._time = 10;
  // A trail needs movement over time, so each of the 21 positions gets a frame of its own.
  for (int i = 0; i <= 20; ++i) {
    trail.GetTransform().SetPosition({-5 + i * 0.3f, 0.3f, -6 + std::sin(i * 0.5f)});
    Frames(1);
  }
  ASSERT_TRUE(renderer->SaveScreenshot(ShotPath("render_showcase.png")));
  const FrameStats& s = renderer->LastFrameStats();
  EXPECT_EQ(s.decals, 501);
  // All 501 decals have to go out in one batch; a call for each would show up here.
  EXPECT_EQ(s.decalDrawCalls, 1);
  EXPECT_EQ(s.particles, 60);
  const Rgb splat = WorldPixel(renderer->ReadPixels(), splatAt);
  EXPECT_GT(splat.r, 200) << "the splat covers the floor";
  EXPECT_LT(splat.g, 60);
}

// The browser build compiles the same bodies as GLSL ES 3.00 (WebGL 2). A desktop context with ES 3
// compatibility takes that version line too, so a desktop-only feature in a body fails here.
TEST_F(GLRenderTest, EveryProgramBuildsAsGlslEs300ForTheBrowser) {
#ifndef __EMSCRIPTEN__
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "this context takes no GLSL ES 3.00";
#endif
  // Compiles one stage and returns 0 on failure, after deleting the shader. The compiler's
  // messages are added to the log in either case.
  const auto compile = [](GLenum stage, const char* body, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    // The second argument asks for the GLSL ES version line. The string has to live until
    // glShaderSource has copied it.
    const std::string source = ShaderSources::WithVersion(body, true);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    log += info;
    return ok ? shader : (glDeleteShader(shader), 0u);
  };
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
  };
  const Case cases[] = {
      {"lit", ShaderSources::kLitVertex, ShaderSources::kLitFragment},
      {"plain", ShaderSources::kLitVertex, ShaderSources::kPlainFragment},
      {"shadow", ShaderSources::kShadowVertex, ShaderSources::kShadowFragment},
      {"batch", ShaderSources::kBatchVertex, ShaderSources::kBatchFragment},
      {"overlay", ShaderSources::kOverlayVertex, ShaderSources::kOverlayFragment},
  };
  for (const Case& c : cases) {
    std::string log;
    // Both stages are compiled before either result is looked at, so the log holds the errors of
    // both.
    const GLuint vs = compile(GL_VERTEX_SHADER, c.vertex, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, c.fragment, log);
    // Stays 0 when a stage did not compile, so that also fails the check below. Linking in turn
    // finds outputs and inputs that do not match between the stages.
    GLint linked = 0;
    if (vs && fs) {
      const GLuint program = glCreateProgram();
      glAttachShader(program, vs);
      glAttachShader(program, fs);
      glLinkProgram(program);
      glGetProgramiv(program, GL_LINK_STATUS, &linked);
      glDeleteProgram(program);
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    // A check that does not stop the loop, so one run names every program that fails.
    EXPECT_TRUE(linked) << c.name << ": " << log;
  }
}

// Not part of the fixture, which would skip it where there is no display. Naming the x11 driver
// with DISPLAY unset leaves SDL nothing to connect to, so opening has to fail.
TEST(GLRenderNoDisplay, OpeningAWindowWithoutADisplaySuggestsHeadless) {
  // Hide any display for the duration of the case.
  struct SavedEnv {
    const char* name;
    // Empty means the variable was not set, which differs from being set to an empty text; the
    // first is unset again afterwards.
    std::optional<std::string> value;
  };
  std::vector<SavedEnv> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  auto window = Window::Open({}, error);
  // The environment is put back before the checks, so later cases in this process find it as it
  // was.
  for (const auto& e : saved)
    if (e.value)
      ::setenv(e.name, e.value->c_str(), 1);
    else
      ::unsetenv(e.name);
  EXPECT_EQ(window, nullptr);
  // The message has to name the option that lets the user run without a display.
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng::test

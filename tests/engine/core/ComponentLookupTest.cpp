// Lookups by type are cached per object: every change to the component list must show at once.
#include "support/EngineFixture.h"

#include <vector>

namespace eng::test {
namespace {

struct Named {
  virtual ~Named() = default;
};
struct Shape : Component {};
struct Round final : Shape, Named {};
struct Square final : Shape {};

class ComponentLookup : public EngineTest {};

TEST_F(ComponentLookup, ALookupSeesComponentsAddedAndDestroyedAfterIt) {
  SceneObject& o = scene().CreateObject("o");
  EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
  Square& square = o.AddComponent<Square>();
  EXPECT_EQ(o.GetComponent<Shape>(), &square);
  EXPECT_EQ(o.GetComponent<Round>(), nullptr);
  EXPECT_EQ(o.GetComponent<Named>(), nullptr);

  Round& round = o.AddComponent<Round>();
  std::vector<Shape*> shapes;
  o.GetComponents(shapes);
  EXPECT_EQ(shapes, (std::vector<Shape*>{&square, &round}));
  EXPECT_EQ(o.GetComponent<Named>(), static_cast<Named*>(&round));  // an interface beside Component

  engine().Destroy(square);  // gone from lookups at once, deleted at the end of the frame
  EXPECT_EQ(o.GetComponent<Shape>(), &round);
  EXPECT_EQ(o.GetComponent<Square>(), nullptr);
  Frames(1);
  shapes.clear();
  o.GetComponents(shapes);
  EXPECT_EQ(shapes, (std::vector<Shape*>{&round}));

  engine().Destroy(round);
  Frames(1);
  EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
  EXPECT_EQ(o.GetComponent<Named>(), nullptr);
  EXPECT_EQ(o.GetComponent<Transform>(), &o.GetTransform());
}

}  // namespace
}  // namespace eng::test

// The scene's single panel stack: the last element is the top. Only the top closes; opening a
// panel applies the covered panel's overlay mode. Destroyed panels drop out of the stack.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Bravik::UI {

class UIPanel;

class UIPanelsManager final : public eng::Component {
 public:
  ENG_NO_FIELDS()

  static UIPanelsManager* Instance() { return _instance; }

  // The top of the stack, or null when it is empty.
  UIPanel* LastPanel() const;
  // A panel already on the stack answers whether it is the top; otherwise it is pushed over the
  // top (whose overlay mode applies) and the answer is true.
  bool OpenPanel(UIPanel* panel);
  // Closes the top and opens `panel` when both have the same parent; nothing otherwise.
  void SwitchPanel(UIPanel* panel);
  // Only the top closes: true when `panel` was the top and is now gone.
  bool ClosePanel(UIPanel* panel);
  // Removes the top and re-shows the one below.
  void GoBack();
  // The back key: closes the top unless it ignores the back key.
  void Back();
  bool Contains(const UIPanel* panel) const;
  size_t Count() const;
  // A destroyed panel leaves the stack without re-showing anything.
  void Forget(const UIPanel* panel);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Prune();

  static inline UIPanelsManager* _instance = nullptr;
  std::vector<eng::Ref<UIPanel>> _openPanels;
};

}  // namespace Bravik::UI

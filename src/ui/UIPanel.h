// One screen of the game (HUD, pause menu, skills, game over, messages). Panels open on the single
// stack of the scene's UIPanelsManager; three settings decide what happens to this panel when
// another opens over it (overlay mode), whether closing it also closes its parent (close method)
// and what opening it does to the game's pause. Showing and hiding only switches the containers,
// canvases and raycasters; the stack is the manager's.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

#include <vector>

namespace Bravik::UI {

class UIPanel : public eng::Component {
 public:
  enum class overlayMode : int32_t { Close = 0, Visible = 1, Interactable = 2 };
  enum class goBackMethod : int32_t { CloseThisOnly = 0, CloseParent = 1 };
  enum class autoPauseMode : int32_t { None = 0, Pause = 1, UnPause = 2 };
  using d_panelOpened = eng::Event<>;

  std::vector<eng::ObjectRef<eng::SceneObject>> _containers;
  std::vector<eng::ObjectRef<eng::Canvas>> _canvases;
  bool _openByDefault = false;
  bool _clipCamera = false;  // while shown, the game camera draws nothing of the 3D scene
  overlayMode _overlayMode = overlayMode::Close;
  goBackMethod _closeMethod = goBackMethod::CloseThisOnly;
  autoPauseMode _autoPause = autoPauseMode::None;
  bool _ignoreBackButton = false;
  std::vector<eng::ObjectRef<UIPanel>> _childPanels;
  eng::ActionList _onOpen;
  eng::ActionList _onClose;
  ENG_FIELDS(_containers, _canvases, _openByDefault, _clipCamera, _overlayMode, _closeMethod, _autoPause,
             _ignoreBackButton, _childPanels, _onOpen, _onClose)

  d_panelOpened OnOpenPanel;
  d_panelOpened OnClosePanel;

  overlayMode OverlayMode() const { return _overlayMode; }
  const std::vector<eng::ObjectRef<UIPanel>>& ChildPanels() const { return _childPanels; }
  UIPanel* ParentPanel() const { return _parentPanel.Get(); }
  bool IgnoreBackButton() const { return _ignoreBackButton; }
  bool Open() const { return _open; }

  // Collects the raycasters, adopts the child panels and hides; once.
  void Setup();
  void SetParent(UIPanel* parent);
  // Pushes this panel (when the stack lets it) and shows it.
  void TryOpen();
  // Replaces the top panel when both share a parent (tabs).
  void TrySwitch();
  // Closes this panel when it is the top, closing its own open children above it first.
  void TryClose(bool keepParent);
  void TryClose() { TryClose(false); }
  // Hides without touching the stack.
  void TryHide();

  virtual void OnPanelOpened();
  virtual void OnPanelClosed(bool keepParent);
  // Still shown, takes no input.
  void OnPanelDisabled();
  // Shows or hides the containers, canvases and raycasters; the stack is left alone.
  void OpenPanel(bool open);

  void Awake() override { Setup(); }
  void Start() override;
  void OnDestroy() override;

 private:
  void InternalTryClose(bool keepParent);
  void ApplyAutoPause() const;
  static void ClipCamera(bool clip);

  std::vector<eng::Ref<eng::GraphicRaycaster>> _rayCasters;
  eng::Ref<UIPanel> _parentPanel;
  bool _open = false;
  bool _setup = false;
};

}  // namespace Bravik::UI

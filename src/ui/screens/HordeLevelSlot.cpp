/*
 * Ties one button to a horde id: Setup stores the zero-based id and shows id + 1, and a click
 * hands the stored id to the picker.
 */
#include "ui/screens/HordeLevelSlot.h"

#include "ui/screens/HordeLevelsUI.h"

#include <string>

namespace Bravik::UI {

void HordeLevelSlot::Init(HordeLevelsUI& ui) {
  _ui = &ui;
  // The picker above is refreshed on each call, but a second subscription would select twice per
  // click.
  if (_init) return;
  _init = true;
  if (!_button) _button = GetComponent<eng::Button>();
  if (_button) _button->OnClick.Subscribe(this, &HordeLevelSlot::Select);
}

void HordeLevelSlot::Setup(int32_t id, HordeLevelsUI& ui) {
  Init(ui);
  _id = id;
  if (_levelNumber) _levelNumber->SetText(std::to_string(id + 1));
}

void HordeLevelSlot::Select() {
  if (HordeLevelsUI* ui = _ui.Get()) ui->SelectHorde(_id);
}

}  // namespace Bravik::UI

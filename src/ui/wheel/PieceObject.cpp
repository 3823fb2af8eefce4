/*
 * Fills one wheel piece from the configuration entry with the same number. The wheel is reached
 * through its static pointer, which must be set before pieces are made. Data also flows back: a
 * matching category icon is written into the wheel's own list.
 */
#include "ui/wheel/PieceObject.h"

#include "ui/wheel/GameController.h"

#include <string>

namespace FortuneWheel {

void PieceObject::SetValues(int32_t pieceNo) {
  GameController* wheel = GameController::ins();
  const PieceFeatures* piece = wheel ? wheel->Piece(pieceNo) : nullptr;
  // With no wheel or an index out of range, the piece stays untouched and Index() remains -1.
  if (!piece) return;
  index = pieceNo;
  if (eng::Image* background = backgroundImage.Get()) {
    const bool custom = wheel->useCustomBackgrounds && pieceNo < static_cast<int32_t>(wheel->CustomBackgrounds.size());
    background->SetSprite(custom ? wheel->CustomBackgrounds[static_cast<size_t>(pieceNo)] : piece->backgroundSprite);
    // A custom sprite gets a white tint, which leaves its own colours unchanged.
    background->SetColor(custom ? eng::Color{1, 1, 1, 1} : piece->backgroundColor);
  }
  rewardCategory = piece->rewardCategory;
  if (rewardAmount) rewardAmount->SetText(std::to_string(piece->rewardAmount));
  // The first entry for the category wins; with none, rewardIcon is not touched here.
  for (const CategoryIcons& icons : wheel->categoryIcons) {
    if (icons.category != piece->rewardCategory) continue;
    if (rewardIcon) rewardIcon->SetSprite(icons.rewardIcon);
    // The category's icon becomes the piece's own, so the popup shows it too.
    wheel->PiecesOfWheel[static_cast<size_t>(pieceNo)].rewardIcon = icons.rewardIcon;
    break;
  }
}

}  // namespace FortuneWheel

/*
 * Fills the feed with random comments, reaction pictures and counts, then scrolls it upwards once.
 * Show draws fresh content for the items before it restarts the scroll, so a second call begins
 * again from the bottom with other texts.
 */
#include "game/ui/screen/scoring/BattleCommentsController.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/extensions/Extensions.h"

namespace CoreUI {

void ReactIcon::Show(engine::SpritePtr icon) {
  if (img) img->sprite = std::move(icon);
  node().SetActive(true);
}

void CommentItem::Show(const std::string& text, const std::vector<engine::SpritePtr>& iconList) {
  if (commentTxt) commentTxt->SetText(text);
  // The shorter list sets the limit: three slots and five pictures show the first three of the
  // shuffled order.
  for (size_t j = 0; j < icons.size() && j < iconList.size(); ++j)
    if (icons[j]) icons[j]->Show(iconList[j]);
  // The upper bound is exclusive, as the index draw in RandomComments also relies on, so the count
  // is 200 to 600.
  if (reactTxt) reactTxt->SetText(std::to_string(world().visualRandom.Range(200, 601)));
  node().SetActive(true);
}

const std::vector<std::string>& BattleCommentsController::Comments() {
  static const std::vector<std::string> comments = {"You are gorgeous!", "Absolute angel on earth",
                                                    "You look perfect without\nany makeup", "You are so radiant",
                                                    "Teach me how to be like you"};
  return comments;
}

void BattleCommentsController::RandomComments() {
  engine::Random& random = world().visualRandom;
  const auto& texts = Comments();
  for (auto& item : items) {
    if (!item) continue;
    // Shuffling a copy leaves lstSp in order. Texts are drawn independently, so two items can show
    // the same one.
    std::vector<engine::SpritePtr> icons = lstSp;
    Extensions::Shuffle(icons, random);
    item->Show(texts[random.Range(0, static_cast<int>(texts.size()))], icons);
  }
}

void BattleCommentsController::Show() {
  RandomComments();
  if (!layout) return;
  engine::KillTweensOf(world(), layout.Get());
  layout->SetAnchoredPosition({0, -460});
  layout->SetActive(true);
  // 5760 units in 30 s, a steady 192 a second.
  engine::AnchorMove(layout.Get(), {0, 5300}, 30).SetEase(engine::Ease::Linear);
}

}  // namespace CoreUI

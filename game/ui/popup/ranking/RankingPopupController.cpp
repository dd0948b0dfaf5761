/*
 * Shows the player's rank among made-up neighbours and leads on to a battle or the progress
 * screen. At each Show, RandomPlayers passes the stored rank, the slot counts, the name text and
 * the flag count to DrawRanking, which returns the podium and row entries without touching the
 * scene; the item components then display them. Both buttons go through Leave, which locks them
 * until the next Show. The order of the slot lists made by the builder is the order of the ranks.
 */
#include "game/ui/popup/ranking/RankingPopupController.h"

#include <algorithm>

#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/extensions/Extensions.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/base/PopupFrame.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* RankingDb() { return DataCore::DataBaseManager::Instance(); }

// Spaces inside a name are kept. A line of nothing but blanks becomes empty, which DrawRanking
// later replaces with "Player" and the rank. Removing '\r' also covers name lists with Windows
// line endings.
std::string Trim(const std::string& s) {
  const char* ws = "\n\r \t";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

// `R` is the player's rank, `T` the number of podium places and `O` the number of rows. An entry
// number picks a name and flag from the shuffled lists, while the rank is only what gets printed.
// Chance comes solely from `random`, so the same generator state and input give the same draw.
RankingDraw DrawRanking(int R, int T, int O, const std::string& nameText, int flagCount, const std::string& myName,
                        engine::Random& random) {
  // Flags: every picture twice, shuffled.
  std::vector<int> flags;
  // Two copies of each index mean a flag appears at most twice in one draw. Nine pictures give 18
  // indices, enough for the eight entries of three places and five rows.
  for (int i = 0; i < flagCount; ++i) flags.insert(flags.end(), {i, i});
  Extensions::Shuffle(flags, random);
  // Names: ten consecutive lines from a random place, shuffled.
  std::vector<std::string> lines;
  size_t from = 0;
  // The `<=` lets a final line break produce one last empty line, and an empty text produce a
  // single empty line, so `lines` holds at least one element.
  while (from <= nameText.size()) {
    const size_t lf = nameText.find('\n', from);
    lines.push_back(nameText.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
  const int L = static_cast<int>(lines.size());
  // The start is at most L - 11, so ten lines always fit and the last line is left out, which may
  // be the empty one after a final line break. With 31 lines the latest window is 20 to 29. With
  // 11 or fewer it starts at 0 and may hold fewer than ten.
  const int a = L > 11 ? random.Range(0, L - 11) : 0;
  std::vector<std::string> names;
  for (int i = a; i < a + 10 && i < L; ++i) names.push_back(Trim(lines[static_cast<size_t>(i)]));
  Extensions::Shuffle(names, random);
  auto made = [&](int entry, int rank) {
    const auto e = static_cast<size_t>(entry);
    // An entry without a usable name reads "Player 7" for rank 7, and one without a flag gets -1,
    // which hides the flag in the row.
    std::string name = e < names.size() && !names[e].empty() ? names[e] : "Player " + std::to_string(rank);
    return RankingPlayerData(false, rank, std::move(name), e < flags.size() ? flags[e] : -1);
  };
  RankingDraw out;
  if (R > T) {
    for (int i = 0; i < T; ++i) out.top.push_back(made(i, i + 1));
    // The rows start two ranks above the player but never inside the podium. With T = 3 and five
    // rows, rank 100 gives 98 to 102 with the player in the middle; rank 4 gives 4 to 8 with the
    // player first.
    const int c = R - 2 > T ? R - 2 : T + 1;
    int entry = T;
    // `entry` also advances on the player's own row, so that name and flag are simply skipped.
    // Three places and five rows use entries 0 to 7, within the ten names drawn.
    for (int k = 0; k < O; ++k, ++entry) {
      const int rank = c + k;
      if (rank == R) out.rows.emplace_back(true, R, myName, -1);
      else out.rows.push_back(made(entry, rank));
    }
  } else {
    // Here the player stands on the podium and replaces the made-up entry of that place. With R =
    // 2 and T = 3, entry 1 is unused and the rows continue with ranks 4, 5 and so on.
    for (int place = 1; place <= T; ++place) {
      if (place == R) out.top.emplace_back(true, R, myName, -1);
      else out.top.push_back(made(place - 1, place));
    }
    for (int k = 0; k < O; ++k) out.rows.push_back(made(T + k, T + 1 + k));
  }
  return out;
}

// ---- entries ------------------------------------------------------------------------------

void TopRankingPlayerItem::SetData(const RankingPlayerData& data) {
  // Only the name is written, because the place number is a fixed part of each podium slot's
  // layout.
  if (nameTxt) nameTxt->SetText(data.name);
  node().SetActive(true);
}

void RankingPlayerItem::SetData(const RankingPlayerData& data) {
  if (data.isMine) SetMyPlayerData(data);
  else SetOtherPlayerData(data);
}

void RankingPlayerItem::SetMyPlayerData(const RankingPlayerData& data) {
  if (myBG) {
    // `shownBg_` remembers the picture last set, so it is fetched again only when the row changes
    // between the player and somebody else.
    if (shownBg_ != mineSp) myBG->sprite = kit::Picture(world(), mineSp);
    shownBg_ = mineSp;
    // White removes the tint that SetOtherPlayerData may have left on this row.
    myBG->color = engine::Color::White();
  }
  if (indexTxt) indexTxt->SetText("#" + std::to_string(data.rank));
  if (flagGO) flagGO->SetActive(false);
  if (nameTxt) nameTxt->SetText(data.name);
  auto* db = RankingDb();
  if (heartTxt) {
    // The heart count comes from the database at display time, not from the draw; without a
    // database it reads 0.
    heartTxt->SetText(std::to_string(db ? db->GetUserHeart() : 0));
    heartTxt->node().SetActive(true);
  }
  if (heartGO) heartGO->SetActive(true);
  node().SetActive(true);
}

void RankingPlayerItem::SetOtherPlayerData(const RankingPlayerData& data) {
  if (myBG) {
    if (shownBg_ != otherSp) myBG->sprite = kit::Picture(world(), otherSp);
    shownBg_ = otherSp;
    myBG->color = engine::Color{1, 250 / 255.0f, 237 / 255.0f, 1};
  }
  if (indexTxt) indexTxt->SetText("#" + std::to_string(data.rank));
  // `flagPictures` must be filled before this runs. An index of -1 or past the end hides the whole
  // flag node, so a picture from an earlier draw does not remain.
  const bool hasFlag = data.flag >= 0 && data.flag < static_cast<int>(flagPictures.size());
  if (flag && hasFlag) flag->sprite = kit::Picture(world(), flagPictures[static_cast<size_t>(data.flag)]);
  if (flagGO) flagGO->SetActive(hasFlag);
  if (nameTxt) nameTxt->SetText(data.name);
  if (heartGO) heartGO->SetActive(false);
  if (heartTxt) heartTxt->node().SetActive(false);
  node().SetActive(true);
}

// ---- the popup ----------------------------------------------------------------------------

void RankingPopupController::Awake() {
  if (battleBtn) battleBtn->AddListener([this] { OnClickBattleButton(); });
  if (progressBtn) progressBtn->AddListener([this] { OnClickProgressBtn(); });
}

bool RankingPopupController::CanShowProgressNoti() const {
  auto* db = RankingDb();
  return db && db->CanShowProgressNoti();
}

void RankingPopupController::Show() {
  const bool native = UIHooks::RemoteBool(world(), "show_native_admob") && UIHooks::RemoteBool(world(), "show_immersive_ads");
  // The slot is set on or off at each opening, and it needs both flags.
  if (immersiveAd) immersiveAd->SetActive(native);
  RunAction([this] { RandomPlayers(); }, "ranking draw");
  if (progressNoti) progressNoti->SetActive(CanShowProgressNoti());
  // Leave turns both buttons off and the same popup object is shown again later, so they have to
  // be turned back on here.
  for (engine::Button* b : {battleBtn.Get(), progressBtn.Get()})
    if (b) b->interactable = true;
  BasePopupController::Show();
  GameServices::ReloadBanner(world());
}

void RankingPopupController::RandomPlayers() {
  auto* db = RankingDb();
  // Without a database the player is "You" at rank 220000. That is far below the podium, so five
  // rows show 219998 to 220002.
  const int R = db ? db->GetUserRank() : 220000;
  const RankingDraw draw = DrawRanking(R, static_cast<int>(topPlayers.size()), static_cast<int>(otherPlayers.size()),
                                       nameText, static_cast<int>(flag.size()), db ? db->GetDisplayName() : "You",
                                       world().visualRandom);
  // A null slot is skipped but still uses up its entry, so the remaining slots keep their proper
  // ranks.
  for (size_t i = 0; i < topPlayers.size() && i < draw.top.size(); ++i)
    if (topPlayers[i]) topPlayers[i]->SetData(draw.top[i]);
  for (size_t i = 0; i < otherPlayers.size() && i < draw.rows.size(); ++i) {
    if (!otherPlayers[i]) continue;
    // The picture list goes in first because SetData checks the flag index against it.
    otherPlayers[i]->flagPictures = flag;
    otherPlayers[i]->SetData(draw.rows[i]);
  }
}

void RankingPopupController::OnClickBattleButton() { Leave(true); }
void RankingPopupController::OnClickProgressBtn() { Leave(false); }

void RankingPopupController::Leave(bool toBattle) {
  if (isScaling) return;
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // The buttons are locked only after the manager is known to exist; an earlier return would
  // otherwise leave them dead until the next Show.
  for (engine::Button* b : {battleBtn.Get(), progressBtn.Get()})
    if (b) b->interactable = false;
  // The callbacks run after this method may have returned, so the popup is held through a Ref and
  // tested before it is used.
  engine::Ref<RankingPopupController> self(this);
  ui->ShowTransition(
      [toBattle] {
        UIManager* u = UIManager::Instance();
        if (!u) return;
        if (toBattle) {
          u->SpawnRandomThemeScreen();
          u->SendEventStartCreateDollToAnalytics();
        } else {
          u->SpawnLeaderboardProgress(false);
        }
      },
      [self] {
        // The popup is switched off directly here instead of through ClosePopup, together with the
        // home screen.
        RunAction([self] {
          UIManager* u = UIManager::Instance();
          if (u && u->homeScr) u->homeScr->node().SetActive(false);
          if (u) {
            u->ResetItem();
            u->HideSnow();
          }
          if (self) self->node().SetActive(false);
        }, "leaving the ranking");
      },
      0.75f);
}

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildRankingPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("leaderboardPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<RankingPopupController>();
  if (auto* data = root->world().Get<engine::DataFolder>()) {
    // A missing name list does not stop the popup: `nameText` stays empty and the draw falls back
    // to "Player" names.
    if (auto text = data->ReadText("Name.txt")) popup->nameText = *text;
    else engine::log::Warn("RankingPopup: the name list Name.txt is missing; rows read \"Player\"");
  }
  // The position in this list is the flag number used by the draw, and its length is the flag
  // count passed to DrawRanking.
  for (const char* code : {"de", "fr", "ie", "it", "jp", "nl", "se", "ua", "vn"})
    popup->flag.push_back(std::string("Flags/") + code + ".png");

  Node* content = BuildPopupFrame(root, *popup, {{980, 1400}, "UI/popup_frame.png", true, true, {0, 30}});
  AddPopupTitle(content, "Ranking", 64, 670);
  // The podium: second, first, third from left to right, the first highest.
  const float podX[] = {0, -300, 300}, podY[] = {420, 360, 330};
  const char* medals[] = {"#FFC94D", "#D3D3E0", "#E8A87C"};
  for (int i = 0; i < 3; ++i) {
    Node* p = kit::Child(content, "Top " + std::to_string(i + 1), {280, 230}, {podX[i], podY[i]});
    auto* item = p->AddComponent<TopRankingPlayerItem>();
    Node* medal = kit::Child(p, "medal", {120, 120}, {0, 40});
    auto* m = kit::AddImage(medal, "UI/star.png");
    m->color = engine::Color::FromHex(medals[i]);
    kit::AddLabel(medal, "place", std::to_string(i + 1), 52, {100, 80}, {0, -4});
    Node* plate = kit::Child(p, "plate", {270, 80}, {0, -65});
    kit::AddImage(plate, "UI/name_plate.png");
    item->nameTxt = kit::AddLabel(plate, "nameTxt", "", 38, {250, 70}, {0, 2});
    item->nameTxt->color = kit::kCream;
    item->nameTxt->bestFit = true;  // long names shrink to the plate
    item->nameTxt->minFontSize = 20;
    // RandomPlayers matches slots to ranks by position, so first place must be added first.
    popup->topPlayers.push_back(item);
  }
  // The rows around the player.
  for (int i = 0; i < 5; ++i) {
    // The steps give y = 150, 8, -134, -276 and -418. Rows are 128 high, which leaves a gap of 14
    // between them.
    Node* r = kit::Child(content, "Row " + std::to_string(i + 1), {860, 128}, {0, 150 - i * 142.0f});
    auto* row = r->AddComponent<RankingPlayerItem>();
    row->myBG = kit::AddImage(r, "UI/row_other.png");
    row->indexTxt = kit::AddLabel(r, "indexTxt", "", 44, {230, 90}, {-300, 0});
    Node* flagNode = kit::Child(r, "flagGO", {96, 64}, {-130, 0});
    row->flag = flagNode->AddComponent<engine::Image>();
    row->flag->preserveAspect = true;
    row->flagGO = flagNode;
    row->nameTxt = kit::AddLabel(r, "nameTxt", "", 44, {340, 90}, {90, 0});
    row->nameTxt->bestFit = true;
    row->nameTxt->minFontSize = 20;
    // The heart and its count are the row's own children ("Row N/heartTxt"); both show on
    // the player's row only.
    Node* heart = kit::Child(r, "heartGO", {64, 64}, {260, 0});
    kit::AddImage(heart, "UI/Icons/heart.png");
    heart->SetActive(false);
    row->heartGO = heart;
    row->heartTxt = kit::AddLabel(r, "heartTxt", "0", 40, {130, 80}, {350, 0});
    row->heartTxt->node().SetActive(false);
    popup->otherPlayers.push_back(row);
  }
  popup->battleBtn = kit::AddButton(content, "battleBtn", "UI/button_primary.png", {400, 130}, {-220, -600}, "battle");
  // The icon is looked up by name and moved left to make room for the label; a button without one
  // is left as it is.
  if (Node* icon = popup->battleBtn->node().Find("icon")) icon->SetAnchoredPosition({-120, 4});
  kit::AddLabel(&popup->battleBtn->node(), "label", "Battle", 48, {240, 100}, {40, 4});
  popup->progressBtn = kit::AddButton(content, "progressBtn", "UI/button_secondary.png", {400, 130}, {220, -600}, "star");
  if (Node* icon = popup->progressBtn->node().Find("icon")) icon->SetAnchoredPosition({-120, 4});
  kit::AddLabel(&popup->progressBtn->node(), "label", "Progress", 44, {260, 100}, {40, 4});
  Node* badge = kit::Child(&popup->progressBtn->node(), "progressNoti", {52, 52}, {185, 55});
  kit::AddImage(badge, "UI/badge_dot.png");
  // The badge starts hidden, and Show decides at each opening whether there is progress to point
  // out.
  badge->SetActive(false);
  popup->progressNoti = badge;
  Node* native = kit::Child(root, "immersiveAd", {0, 0}, {0, 0});
  native->SetActive(false);
  popup->immersiveAd = native;
  return root;
}

}  // namespace CoreUI

#pragma once
// The ranking: a podium of the top players and rows around the player's own stored rank.
// Everyone but the player is made up each time the popup opens, from the opponent name list
// and the flag pictures. Two shortcuts: Battle (a new theme draw) and Progress (the track, with
// a badge while a reached step is unclaimed).
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class Node;
class Random;
class Text;
}  // namespace engine

namespace CoreUI {

struct RankingPlayerData {
  bool isMine = false;
  int rank = 0;
  std::string name;
  int flag = -1;  // index into the popup's flag pictures; -1 for the player
  RankingPlayerData() = default;
  RankingPlayerData(bool mine, int r, std::string n, int f) : isMine(mine), rank(r), name(std::move(n)), flag(f) {}
};

// The entries of one opening: `top` for the podium places 1..T, `rows` for the list.
struct RankingDraw {
  std::vector<RankingPlayerData> top, rows;
};
// The draw for stored rank `rank` with T podium places and O rows, names from `nameText` (one
// a line) and `flagCount` flag pictures (each used at most twice).
RankingDraw DrawRanking(int rank, int T, int O, const std::string& nameText, int flagCount, const std::string& myName,
                        engine::Random& random);

class TopRankingPlayerItem : public engine::Component {
 public:
  engine::Ref<engine::Text> nameTxt;
  void SetData(const RankingPlayerData& data);
};

class RankingPlayerItem : public engine::Component {
 public:
  engine::Ref<engine::Image> myBG, flag;
  std::string mineSp = "UI/row_mine.png", otherSp = "UI/row_other.png";
  engine::Ref<engine::Text> indexTxt, nameTxt, heartTxt;
  engine::Ref<engine::Node> flagGO, heartGO;
  std::vector<std::string> flagPictures;

  void SetData(const RankingPlayerData& data);
  void SetMyPlayerData(const RankingPlayerData& data);
  void SetOtherPlayerData(const RankingPlayerData& data);

 private:
  std::string shownBg_;
};

class RankingPopupController : public BasePopupController {
 public:
  std::vector<engine::Ref<TopRankingPlayerItem>> topPlayers;
  std::vector<engine::Ref<RankingPlayerItem>> otherPlayers;
  engine::Ref<engine::Button> battleBtn, progressBtn;
  std::vector<std::string> flag;  // the flag pictures (packaged paths)
  engine::Ref<engine::Node> progressNoti, immersiveAd;
  std::string nameText;

  void Show() override;
  void RandomPlayers();
  bool CanShowProgressNoti() const;
  void OnClickBattleButton();
  void OnClickProgressBtn();

 protected:
  void Awake() override;

 private:
  void Leave(bool toBattle);
};

engine::Node* BuildRankingPopup(engine::Node* parent);

}  // namespace CoreUI

/*
 * Decides when interstitials and resume ads may appear and restores the banners around them. The
 * checks run in order and the first that fails returns false with nothing changed, so true means a
 * show was handed on. The loading overlay, when used, goes up first.
 */
#include "game/ombrel_sdk/mediation/CoordinatorAds.h"

#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/OB_Config.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/DataBaseManager.h"
#include "game/system/InterAdsCustomController.h"
#include "game/ui/manager/UIManager.h"

namespace OmbrelSDK::CoordinatorAds {

bool ShowInterAds() {
  auto* ui = CoreUI::UIManager::Instance();
  if (ui && ui->isFirstLoading) return false;
  if (!CheckQC::Instance || !CheckQC::Instance->CheckCondition()) return false;
  if (OB_Data::GetBoolData("hide_inter_ads")) return false;
  auto* db = DataCore::DataBaseManager::Instance();
  // At least two tab clicks are needed, so a player who has barely moved around sees no
  // interstitial.
  if (!db || db->GetAmountClickTab() < 2) return false;
  auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr;
  if (!m || !m->_interAd || !m->_interAd->_isInit) return false;
  // ShowInterstitial applies the same interval but returns nothing, so it is tested here to keep
  // the result truthful.
  if (m->_interAd->_timeInter < static_cast<float>(OB_Data::GetIntData(OB_Config::ADS_INTERVAL))) return false;
  auto* overlay = InterAds::InterAdsCustomController::Instance();
  if (!m->_interAd->IsReady() || (overlay && overlay->IsActive())) return false;
  // Without an overlay the setting is ignored and the ad is shown directly.
  if (OB_Data::GetBoolData("show_inter_ads_loading") && overlay) overlay->ShowInter();
  else m->ShowInterstitials(false);
  return true;
}

bool ShowResumeAds() {
  auto* ui = CoreUI::UIManager::Instance();
  if (ui && ui->isFirstLoading) return false;
  if (!CheckQC::Instance || !CheckQC::Instance->CheckCondition()) return false;
  auto* db = DataCore::DataBaseManager::Instance();
  if (!db || !(db->GetTutId() > 1 || db->GetCanShowResume())) return false;
  // The skip flag is set, among others, by banner clicks, so returning from a clicked ad shows
  // nothing.
  if (MediationManager::IsSkipResumeAds || !OB_Data::GetBoolData(OB_Config::RESUME_ADS)) return false;
  if (MediationManager::IsShowingAds) return false;
  if (auto* aoa = AppOpenAdManager::Instance(); aoa && aoa->_isDisplayed) return false;
  auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr;
  if (!m || !m->_interAd || !m->_interAd->_isInit || !m->_interAd->IsReady()) return false;
  auto* overlay = InterAds::InterAdsCustomController::Instance();
  // Resume ads have no direct route: without the overlay none is shown.
  if (!overlay || overlay->IsActive()) return false;
  overlay->ShowResume();
  return true;
}

void HideInterAds() {
  if (auto* overlay = InterAds::InterAdsCustomController::Instance(); overlay && overlay->IsActive()) overlay->Hide();
  auto* m = MediationManager::Exists() ? MediationManager::Instance() : nullptr;
  if (!m) return;
  m->ShowBanner(true);
  // The hook is optional and may be unset, so it is tested before the call.
  if (m->secondNetwork.showCollapsible) m->secondNetwork.showCollapsible(true);
  auto* ui = CoreUI::UIManager::Instance();
  if (ui && ui->canShowMrec) m->ResumeMrec();
}

bool IsInteAdsLoadingActive() {
  auto* overlay = InterAds::InterAdsCustomController::Instance();
  return overlay && overlay->IsActive();
}

}  // namespace OmbrelSDK::CoordinatorAds

/*
 * Gathers compile-time constants in one struct that is used without an instance: storage keys,
 * game numbers, and tab, config and event style names. The strings are plain character pointers,
 * so == between two of them compares addresses; turn one into a std::string to compare the text.
 * Each key literal must stay unique, because two equal ones would share a single stored value.
 */
#pragma once
// Storage keys and the game's fixed numbers. Keys are stored exactly as written here; per-id
// keys append the decimal id to the prefix.
namespace DataCore {

struct CONFIG {
  // ---- storage keys ----
  static constexpr const char* KEY_MONEY = "PLAYER_MONEY_KELDA7QX";
  // Renaming a constant is harmless to saved data, but changing its literal is not: values stored
  // under the old text would no longer be found.
  static constexpr const char* KEY_SOUND = "SOUND_KELDA7QX";
  static constexpr const char* KEY_MUSIC = "MUSIC_KELDA7QX";
  static constexpr const char* KEY_AMOUNT_SAVED_ARCHIVES = "AMOUNT_SAVED_ARCHIVES_KELDA7QX";
  static constexpr const char* KEY_DAILYBONUS_RECEIVED = "DAILYBONUS_RECEIVED_KELDA7QX";
  static constexpr const char* KEY_OPEN_DAY = "OPEN_DAY_KELDA7QX";
  // This text begins with the whole of KEY_OPEN_DAY, so a search by prefix for that key would
  // match this one too.
  static constexpr const char* KEY_OPEN_DAY_DATE = "OPEN_DAY_KELDA7QX_DATE";
  static constexpr const char* KEY_USER_RANK = "USER_RANK_KELDA7QX";
  static constexpr const char* KEY_USR_HEART = "USER_HEART_KELDA7QX";
  static constexpr const char* KEY_DISPLAY_NAME = "DISPLAY_NAME_KELDA7QX";
  static constexpr const char* KEY_AVATAR_ID = "AVATAR_ID_KELDA7QX";
  // The ending here is "KELDA_QX", unlike the "KELDA7QX" of its neighbours. Keep it as it is, and
  // do not build keys by adding a common suffix.
  static constexpr const char* KEY_ITEM_UNLOCK = "ITEM_UNLOCK_KELDA_QX";
  static constexpr const char* KEY_DELETE_ARCHIVES_ID = "DELETE_ARCHIVES_ID_KELDA7QX";
  static constexpr const char* KEY_CHECK_RATE_VIEW = "CHECK_RATE_VIEW_KELDA7QX";
  static constexpr const char* KEY_ITEM_CHARACTER = "ITEM_CHARACTER";
  static constexpr const char* KEY_GALLERY_ID = "GALLERY_ID_KELDA7QX";
  static constexpr const char* KEY_UNLOCKED_ITEM_UI = "UNLOCKED_ITEM_UI";
  // The closing underscore separates the prefix from what is appended: id 12 gives
  // "ARCHIVES_FULL_ITEM_KELDA7QX_12".
  static constexpr const char* KEY_ARCHIVES_FULL_ITEM = "ARCHIVES_FULL_ITEM_KELDA7QX_";
  static constexpr const char* KEY_SHUFFLE_CHARACTER = "SHUFFLE_CHARACTER_KELDA7QX";
  static constexpr const char* KEY_TUT_ID = "TUT_ID_KELDA7QX";
  // The spelling is part of the stored key, so correcting it would cut the link to existing
  // values.
  static constexpr const char* KEY_COUNT_COMPLETED_PROCEESS = "COUNT_COMPLETED_PROCEESS_KELDA7QX";
  static constexpr const char* KEY_SHOWED_DAILY_BONUS = "SHOWED_DAILY_BONUS_KELDA7QX";
  static constexpr const char* KEY_CHOOSED_OUTFIT_ID = "CHOOSED_OUTFIT_ID_KELDA7QX";
  // The literal says "BG" where the constant says BACKGROUND; look up stored data by the literal.
  static constexpr const char* KEY_ARCHIVES_BACKGROUND_ID = "ARCHIVES_BG_ID_KELDA7QX_";
  static constexpr const char* KEY_FIRST_SHOW_GAMEPLAY = "FIRST_SHOW_GAMEPLAY_KELDA7QX";
  static constexpr const char* KEY_ARCHIVE_NAME = "ARCHIVE_NAME_KELDA7QX_";
  static constexpr const char* KEY_CAN_SHOW_RESUME = "CAN_SHOW_RESUME_KELDA7QX";
  static constexpr const char* KEY_UNLOCKED_POSE = "UNLOCKED_POSE_KELDA7QX_";
  static constexpr const char* KEY_UNLOCKED_BACKGROUND = "UNLOCKED_BACKGROUND_KELDA7QX_";
  static constexpr const char* KEY_COUNT_CHARACTER = "NUMBER_CHARACTER_CREATEDQX";
  static constexpr const char* KEY_COUNT_CLICK_TAB = "NUMBER_CLICK_TABQX";
  static constexpr const char* KEY_COUNT_START_CREATE_DOLL = "NUMBER_START_PLAYQX";
  // The four FINISH constants have "FISH" in their literals, which must stay so for saved values
  // to be read back.
  static constexpr const char* KEY_FINISH_HEAD = "STATUS_FISH_HEADQX";
  static constexpr const char* KEY_FINISH_BODY = "STATUS_FISH_BODYQX";
  static constexpr const char* KEY_FINISH_LIMB = "STATUS_FISH_LIMBQX";
  static constexpr const char* KEY_FINISH_ACC = "STATUS_FISH_ACCQX";
  static constexpr const char* KEY_UNLOCKED_LEADERBOARD = "UNLOCKED_LEADERBOARD_KELDA7QX_";
  static constexpr const char* KEY_SWITCH_BG = "SWITCH_BG_KELDA7QX_";
  static constexpr const char* KEY_FURNITURE_KEYS = "FURNITURE_KEYS_KELDA7QX";
  static constexpr const char* KEY_UNLOCKED_FURNITURE_ROOM_ID = "UNLOCKED_FURNITURE_ROOM_ID_KELDA7QX";
  static constexpr const char* KEY_CURRENT_FURNITURE_ROOM_ID = "CURRENT_FURNITURE_ROOM_ID_KELDA7QX";
  static constexpr const char* KEY_ITEMS_FURNITURE_ROOM = "ITEMS_FURNITURE_ROOM_KELDA7QX_";
  static constexpr const char* KEY_CHOOSED_FURNITURE_ITEM_ID = "CHOOSED_FURNITURE_ITEM_ID_KELDA7QX_";
  static constexpr const char* KEY_GUIDE_FURNITURE = "GUIDE_FURNITURE_KELDA7QX";
  static constexpr const char* KEY_OPEN_APP_TIMES = "open_app_times";

  // ---- fixed numbers ----
  static constexpr int AMOUNT_BODY_TAB = 18;
  // The win and lose amounts are all positive: 100 against 20 hearts here, 500 against 250 money
  // below.
  static constexpr int WIN_HEART_VALUE = 100;
  static constexpr int LOSE_HEART_VALUE = 20;
  static constexpr int WIN_MONEY_VALUE = 500;
  static constexpr int LOSE_MONEY_VALUE = 250;
  static constexpr int MAX_DAILYBONUS_DAY = 7;
  static constexpr int AMOUNT_AVATAR = 8;

  // ---- names ----
  static constexpr const char* TAB_HAIR_COLOR = "03_HairColor";
  // The two-digit number is part of the name. With its leading zero, text order equals number
  // order: "03_HairColor" sorts before "10_Shirt".
  static constexpr const char* TAB_SHIRT = "10_Shirt";
  static constexpr const char* TAB_PANT = "13_Pants";
  static constexpr const char* TAB_SKIN_COLOR = "19_SkinColor";
  static constexpr const char* TAB_HAIR_UP_COLOR = "20_HairUpColor";
  static constexpr const char* TAB_HAIR_DOWN_COLOR = "21_HairDownColor";
  // Differs from the skin name "default" that SetDefaultStencilBrushSkin passes, so the two are
  // not interchangeable.
  static constexpr const char* DEFAULT_NAME = "BASE";
  static constexpr const char* IMMERSIVE_AD = "IMMERSIVE_AD";
  static constexpr const char* BACKGROUND_CONFIG_KEY = "bg_remote_config";
  static constexpr const char* SHOW_INTER_ADS_LOADING = "show_inter_ads_loading";
  static constexpr const char* CLICK_ITEM_SHOW_ADS = "click_item_show_ads";
  static constexpr const char* Show_MREC = "show_mrec_MAX";
};

}  // namespace DataCore

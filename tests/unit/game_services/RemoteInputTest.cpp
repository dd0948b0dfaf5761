// Remote and packaged values read safely: numbers outside their key's range, a mistyped
// defaults list, a value cached before ranges were checked.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "game/ombrel_sdk/OB_RemoteConfig.h"

namespace {

using servicestest::Options;
using servicestest::Scene;

// Each bad number reached the store narrowed to 32 bits: "rating_location" 1e18 became
// -1,486,618,624 (the rating popup over the first home screen), "ads_interval" 4,294,967,297
// became 1. Now a value outside the key's range keeps the default.
TEST(RemoteRanges, OutOfRangeNumbersKeepTheDefault) {
  const char* bad[] = {"1e18", "4294967297", "2147483648", "-1", "-100000", "1e300", "\"NaN\"", "\"-inf\"", "0.0"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    sdktest::TempDir dir;
    // "0.0" is a fine interval but no rating location: the popup needs one completed look.
    const bool intervalOk = std::string(value) == "0.0";
    sdktest::WriteRaw(dir / "server.json",
                      std::string("{\"ads_interval\":") + value + ",\"rating_location\":" + value + "}");
    Options o;
    o.mediation = false;
    o.source = dir / "server.json";
    sdktest::LogRecorder logs;
    Scene s(dir, o);
    ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
    EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), intervalOk ? 0 : 30);
    EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("rating_location"), 3);
    EXPECT_FALSE(s.prefs->HasKey("rating_location"));
    EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "rating_location"));
  }
}

TEST(RemoteRanges, GoodNumbersStillArrive) {
  sdktest::TempDir dir;
  sdktest::WriteRaw(dir / "server.json", R"({"ads_interval": 86400, "rating_location": 1})");
  Options o;
  o.mediation = false;
  o.source = dir / "server.json";
  Scene s(dir, o);
  ASSERT_TRUE(s.StepUntil([&] { return s.FetchedOk(); }));
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 86400);
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("rating_location"), 1);
}

// A profile played on an older build holds the wrapped value; it reads as the default until a
// good fetch replaces it.
TEST(RemoteRanges, AStoredValueOutsideTheRangeReadsAsTheDefault) {
  sdktest::TempDir dir;
  auto prefs = engine::Preferences::Open(dir.path());
  prefs->SetInt("rating_location", -1486618624);
  prefs->SetInt("ads_interval", -5);
  OmbrelSDK::OB_Data::Attach(prefs.get(), *OmbrelSDK::OB_Data::ParseDefaults(servicestest::kDefaults));
  sdktest::LogRecorder logs;
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("rating_location"), 3);
  EXPECT_EQ(OmbrelSDK::OB_Data::GetIntData("ads_interval"), 30);
  EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "rating_location"));
  OmbrelSDK::OB_Data::Detach();
}

TEST(RemoteRanges, EveryRangeFitsThe32BitStore) {
  for (const char* key : {"ads_interval", "collap_interval", "collapsible_banner_reload_time", "rating_location",
                          "draw_theme", "not_a_key"}) {
    const auto r = OmbrelSDK::OB_RemoteConfig::RangeOf(key);
    EXPECT_LE(r.min, r.max) << key;
    EXPECT_GE(r.min, std::numeric_limits<int32_t>::min()) << key;
    EXPECT_LE(r.max, std::numeric_limits<int32_t>::max()) << key;
  }
  EXPECT_GE(OmbrelSDK::OB_RemoteConfig::RangeOf("rating_location").min, 1) << "0 would open the popup at once";
  EXPECT_GE(OmbrelSDK::OB_RemoteConfig::RangeOf("ads_interval").min, 0);
}

// The defaults list was read with a typed value(): "Type" as a string, null, a list or 1.5
// threw out of boot. Each mistyped field keeps its default, and one line names the file.
TEST(PackagedDefaults, MistypedFieldsKeepTheirDefaults) {
  const char* types[] = {"\"1\"", "null", "[1]", "1.5", "7", "-1", "{}", "1e300", "true"};
  for (const char* type : types) {
    SCOPED_TRACE(type);
    sdktest::LogRecorder logs;
    const std::string text = std::string(R"({"_data": [
      {"VariableName": "hien_qc", "Type": )") + type + R"(, "DefaultValue": "true"},
      {"VariableName": "ads_interval", "Type": 0, "DefaultValue": 30},
      {"VariableName": 5, "Type": 0},
      {"VariableName": "resume_ads", "Type": 1, "DefaultValue": "false"}]})";
    std::optional<std::vector<OmbrelSDK::RemoteConfigData>> parsed;
    ASSERT_NO_THROW(parsed = OmbrelSDK::OB_Data::ParseDefaults(text));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0].VariableName, "hien_qc");
    // 1.5 truncates to 1 like every number; anything else wrong reads as a number key.
    EXPECT_EQ((*parsed)[0].Type, std::string(type) == "1.5" ? OmbrelSDK::DATA_TYPE::BOOLEAN
                                                             : OmbrelSDK::DATA_TYPE::NUMBER);
    EXPECT_EQ((*parsed)[1].DefaultValue, "") << "a number where text belongs keeps the empty default";
    EXPECT_EQ((*parsed)[2].Type, OmbrelSDK::DATA_TYPE::BOOLEAN);
    EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "RemoteConfig/RemoteConfigData.json"));
  }
  for (const char* broken : {"", "[]", "{\"_data\": 5}", "{\"_data\": [", "null"}) {
    sdktest::LogRecorder logs;
    EXPECT_FALSE(OmbrelSDK::OB_Data::ParseDefaults(broken)) << broken;
    EXPECT_TRUE(logs.Has(engine::log::Level::Warning, "RemoteConfig/RemoteConfigData.json")) << broken;
  }
}

}  // namespace

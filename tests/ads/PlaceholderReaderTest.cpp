// The placeholder configuration: reading, refusing, the derived flags and
// the lookups, and the settings copied out of it.
#include <nlohmann/json.hpp>

#include "ads/ConfigCopy.h"
#include "ads/PackageFixture.h"
#include "ads/PlaceholderConfig.h"
#include "scenes/SceneFixture.h"
#include "services/GooglePlayReviewManager.h"

namespace {

using namespace package_test;
using nlohmann::json;

// Drives the placeholder reader directly, without a splash: the sandbox is up before each test,
// but nothing has read a document yet, so a test starts with an empty root until it calls Remote,
// getfromFile or a full start-up. Tests that need slower services than the immediate profile use a
// fixture of their own.
class Placeholders : public PackageTest {
 public:
  void SetUp() override {
    PackageTest::SetUp();
    Sandbox(sdk::Immediate());
  }
  pkg::PlaceholderReader& Reader() { return pkg::PlaceholderReader::Instance(); }
  // Pads short documents to 50 characters, because setRemoteJson refuses anything shorter before
  // looking at its content. The trailing spaces are plain JSON whitespace and change nothing in
  // the result; a longer document passes through as it is. The result is true only when the
  // document itself was taken.
  bool Remote(const json& doc) { return Reader().setRemoteJson(Padded(doc.dump(), 50)); }
};

TEST_F(Placeholders, TheShippedDocumentPassesEveryRuleAndAsksForNoDoubleAds) {
  // Reading and deriving are separate steps here: the read yields a root or an error text, and the
  // flags on the reader change only with the TraverseRoot call below.
  const pkg::PlaceholderRead read = pkg::ReadPlaceholderJson(pkg::PlaceholderReader::ShippedText());
  ASSERT_TRUE(read.ok()) << read.error;
  Reader().TraverseRoot(read.root);
  // An entry asking for double ads ends the traversal early, so this has to be false for the two
  // network flags below to speak for the whole document.
  EXPECT_FALSE(Reader().DoubleAdsEnabled);  // the traversal saw every entry
  EXPECT_TRUE(Reader().isMaxEnabled);
  EXPECT_TRUE(Reader().isAdmobEnabled);
  EXPECT_TRUE(read.root->OpenAds.OpenAd.ShowOnLaunch);  // from the second session on
  EXPECT_TRUE(read.root->Reward.RV.Enabled);
  EXPECT_TRUE(read.root->AdBreak.Inter.Enabled);
}

// A missing entry is an entry of defaults: a request finds it, disabled,
// and never falls back to "Default".
TEST_F(Placeholders, AnEntryMissingFromTheDocumentExistsWithItsDefaults) {
  // Only "Default" is named, and with values unlike the member defaults, so a lookup that wrongly
  // fell back to it would show RV enabled on network 2 instead of disabled on network 0.
  ASSERT_TRUE(Remote({{"Default", {{"RV", {{"Enabled", true}, {"Network", 2}}}}}}));
  const pkg::Placeholder* reward = Reader().getPlceHolderObj(pkg::Placeholders::Reward);
  ASSERT_NE(reward, nullptr);
  // Comparing the addresses proves that Reward is an entry in its own right and not "Default"
  // under another name.
  EXPECT_NE(reward, Reader().getPlceHolderObj(pkg::Placeholders::Default));
  EXPECT_FALSE(reward->RV.Enabled);
  EXPECT_EQ(reward->RV.Network, 0);
  EXPECT_EQ(reward->Config.SDKAdBreakTimer, 90);  // the member defaults hold everywhere
  // This flag comes from Default's RV on network 2; the defaulted Reward entry, with network 0,
  // neither sets nor clears it.
  EXPECT_TRUE(Reader().areRewardedAdmob);
}

TEST_F(Placeholders, LookupsByNameFindTheirEntries) {
  // Each entry gets its own Name, so the text that comes back tells which entry a lookup reached.
  ASSERT_TRUE(Remote({{"BannerAds", {{"Name", "banners"}}},
                      {"OpenAds", {{"Name", "open"}}},
                      {"RVInters", {{"Name", "rvi"}}},
                      {"Configs", {{"Name", "cfg"}}}}));
  pkg::PlaceholderReader& r = Reader();
  EXPECT_EQ(r.getPlceHolderObj("BannerAds")->Name, "banners");
  // "Mrect" has no entry of its own: it resolves to the same entry as "BannerAds".
  EXPECT_EQ(r.getPlceHolderObj("Mrect")->Name, "banners");
  EXPECT_EQ(r.getPlceHolderObj("OpenAds")->Name, "open");
  EXPECT_EQ(r.getPlceHolderObj("RVInters")->Name, "rvi");
  EXPECT_EQ(r.getPlceHolderObj("Configs")->Name, "cfg");
  // The two lookups treat the unknown differently. A text that is not a known name gives null, so
  // callers must check it, while an enum value outside the list, such as 99 below, gives the
  // "Default" entry.
  EXPECT_EQ(r.getPlceHolderObj("Shop"), nullptr);  // not an entry name here
  EXPECT_EQ(r.getPlceHolderObj(static_cast<pkg::Placeholders>(99)),
            r.getPlceHolderObj(pkg::Placeholders::Default));
  // With no tree there is nothing to fall back to, so both lookups return null, even for names and
  // values that were found a moment ago.
  r.root.reset();
  EXPECT_EQ(r.getPlceHolderObj("Configs"), nullptr);
  EXPECT_EQ(r.getPlceHolderObj(pkg::Placeholders::Menu), nullptr);
}

// One document and the flags it must lead to. The rows fill the members by position, and seven
// bools in a row convert silently, so a new flag must be added at the same place in the struct and
// in every row.
struct TraverseCase {
  const char* name;
  json doc;
  bool doubleAds, max, admob, interMax, interAdmob, bannerMax, bannerAdmob;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the struct would be shown as a dump of its bytes.
void PrintTo(const TraverseCase& c, std::ostream* os) { *os << c.name; }
// Used as the suffix of the test's name, so each row's name must be unique and made of letters and
// digits only.
std::string TraverseName(const ::testing::TestParamInfo<TraverseCase>& param) { return param.param.name; }

class Traverse : public Placeholders, public ::testing::WithParamInterface<TraverseCase> {};

// TraverseRoot is not called here: a successful setRemoteJson must derive the flags itself, and
// that is what the expectations rely on.
TEST_P(Traverse, DerivesTheNetworksInUse) {
  const TraverseCase& c = GetParam();
  ASSERT_TRUE(Remote(c.doc));
  const pkg::PlaceholderReader& r = Reader();
  EXPECT_EQ(r.DoubleAdsEnabled, c.doubleAds);
  EXPECT_EQ(r.isMaxEnabled, c.max);
  EXPECT_EQ(r.isAdmobEnabled, c.admob);
  EXPECT_EQ(r.areInterMax, c.interMax);
  EXPECT_EQ(r.areInterAdmob, c.interAdmob);
  EXPECT_EQ(r.areBannerMax, c.bannerMax);
  EXPECT_EQ(r.areBannerAdmob, c.bannerAdmob);
}

// Network 1 counts as Max and 2 as AdMob. In the first row Default's 2 sets admob and interAdmob;
// the stop at Menu then keeps both its own 1 and Shop's banner on 1 from counting, so max and
// bannerMax stay false. In the banner row the 2 and the 1 set both general flags, but of the two
// banner flags only bannerMax remains set. A network of 3 sets doubleAds without any DoubleAds
// member and turns on neither network.
INSTANTIATE_TEST_SUITE_P(
    Flags, Traverse,
    ::testing::Values(
        // DoubleAds in "Menu" ends the traversal there: "Default" alone counts.
        TraverseCase{"DoubleAdsStopAtTheirEntry",
                     {{"Default", {{"Inter", {{"Network", 2}}}}},
                      {"Menu", {{"Inter", {{"DoubleAds", true}, {"Network", 1}}}}},
                      {"Shop", {{"SimpleBanner", {{"Network", 1}}}}}},
                     true,
                     false,
                     true,
                     false,
                     true,
                     false,
                     false},
        TraverseCase{"NetworkThreeIsDoubleAdsToo",
                     {{"Selection", {{"Inter", {{"Network", 3}}}}}},
                     true,
                     false,
                     false,
                     false,
                     false,
                     false,
                     false},
        TraverseCase{"ARewardedInterstitialOnMaxEnablesNoMax",
                     {{"RVInters", {{"RVInter", {{"Network", 1}}}}}},
                     false,
                     false,
                     false,
                     false,
                     false,
                     false,
                     false},
        TraverseCase{"ABannerOnMaxWinsOverAnAdmobOne",
                     {{"BannerAds", {{"SimpleBanner", {{"Network", 2}}}, {"MedRect", {{"Network", 1}}}}}},
                     false,
                     true,
                     true,
                     false,
                     false,
                     true,
                     false},
        TraverseCase{"TheSettingsEntryTakesPartLikeAnyOther",
                     {{"Configs", {{"Inter", {{"Network", 1}}}}}},
                     false,
                     true,
                     false,
                     true,
                     false,
                     false,
                     false}),
    TraverseName);

TEST_F(Placeholders, ShortTextsAreRefusedAndFiftyCharactersAreRead) {
  // This text is 46 characters long, below both sizes used here, so Padded brings it to exactly 49
  // and exactly 50 and the two calls differ by a single space.
  const std::string doc = R"({"Configs":{"Config":{"SDK_adTimerInter":12}}})";
  EXPECT_FALSE(Reader().setRemoteJson(Padded(doc, 49)));
  EXPECT_EQ(Logged("Vantorix: Failed to Read Placeholder Json from Remote"), 1u);
  // A text refused for its length does not bring in the shipped document: the root stays empty,
  // unlike after a "null" document.
  EXPECT_FALSE(Reader().root.has_value());
  EXPECT_TRUE(Reader().setRemoteJson(Padded(doc, 50)));
  EXPECT_EQ(Reader().root->Configs.Config.SDK_adTimerInter, 12);
}

// A refused document changes nothing: the tree and its flags stay.
TEST_F(Placeholders, ARefusedDocumentNamesItsMemberAndKeepsTheTree) {
  // The state every refusal below must leave alone. None of the bad documents names "Default", so
  // one that was installed after all would put its Inter network back to 0 and clear
  // areInterAdmob.
  ASSERT_TRUE(Remote({{"Default", {{"Inter", {{"Network", 2}}}}}}));
  // The error is the path of the member followed by the reason. It is searched for as a part of a
  // log line, so the words around it may change freely.
  struct Bad {
    json doc;
    const char* error;
  };
  // The rows cover a value below its minimum, one outside a closed range, a wrong type, a number
  // too large and a null entry. 4294967296 is 2 to the power of 32: cut down to 32 bits it would
  // become 0, a valid-looking network, so it has to be refused before any narrowing. A null entry
  // is refused although a missing one is filled with defaults.
  for (const Bad& b :
       {Bad{{{"Menu", {{"Inter", {{"StartFromSession", -1}}}}}},
            "Menu.Inter.StartFromSession: -1 is below 0"},
        Bad{{{"OpenAds", {{"OpenAd", {{"LaunchOpenAdSessionNumber", -2}}}}}},
            "OpenAds.OpenAd.LaunchOpenAdSessionNumber: -2 is below 0"},
        Bad{{{"Configs", {{"Config", {{"SDK_adTimerInter", -5}}}}}},
            "Configs.Config.SDK_adTimerInter: -5 is below 0"},
        Bad{{{"Configs", {{"Config", {{"SDKAdBreakTimer", 2}}}}}},
            "Configs.Config.SDKAdBreakTimer: 2 is below 5"},
        Bad{{{"Configs", {{"Config", {{"SDKmaxWaitToShowOpenAd", -1}}}}}},
            "Configs.Config.SDKmaxWaitToShowOpenAd: -1 is outside [0, 60]"},
        Bad{{{"Shop", {{"RV", {{"Enabled", "yes"}}}}}}, "Shop.RV.Enabled: expected true or false"},
        Bad{{{"Shop", {{"RV", {{"Network", 4294967296}}}}}}, "Shop.RV.Network: 4294967296 is out of range"},
        Bad{{{"Menu", nullptr}}, "Menu: expected an object"}}) {
    // Every refusal logs the same closing words, so without clearing, the second row would already
    // find them twice and the count of one would fail.
    world_->log().ClearCaptured();
    EXPECT_FALSE(Remote(b.doc)) << b.doc.dump();
    EXPECT_EQ(LoggedContaining(b.error), 1u) << CapturedLog();
    EXPECT_EQ(LoggedContaining("the current configuration stays"), 1u);
    // Both the tree and a flag derived from it are checked, since a refusal that came after only
    // one of them had been replaced would leave the two out of step.
    EXPECT_EQ(Reader().root->Default.Inter.Network, 2);
    EXPECT_TRUE(Reader().areInterAdmob);
  }
}

TEST_F(Placeholders, ANullDocumentFallsBackToTheShippedOne) {
  // "null" is valid JSON but holds no document. The padding to 60 takes it past the length rule,
  // so it is the content that leads to the fallback. The call still returns false although a
  // usable tree is in place afterwards: false means the remote text was not used, not that the
  // root is empty.
  EXPECT_FALSE(Reader().setRemoteJson(Padded("null", 60)));
  EXPECT_EQ(Logged("Vantorix: Unable to Read Remote Json for Placeholders. Trying Local Now."), 1u);
  ASSERT_TRUE(Reader().root.has_value());
  EXPECT_TRUE(Reader().root->Default.Inter.Enabled);  // the shipped document's
}

TEST_F(Placeholders, AShippedDocumentThatCannotBeUsedChangesNothingAndSaysSo) {
  testing_support::TempDir assets("assets");
  // Declared after the folder it points to, so it is destroyed first, while that folder still
  // exists.
  scenes_test::AssetDirOverride guard(assets.path().string());
  // The folder is still empty, so this is the case of a file that cannot be opened; the second
  // call below reads a file that parses but breaks a range rule, 99 against a maximum of 60. Both
  // leave the root empty, and the second shows that the file is looked up again on each call.
  Reader().getfromFile();
  EXPECT_FALSE(Reader().root.has_value());
  EXPECT_EQ(LoggedContaining("AdsConfig.json cannot be read"), 1u);
  assets.Write("AdsConfig.json", R"({"Configs":{"Config":{"SDKmaxWaitToShowOpenAd":99}}})");
  Reader().getfromFile();
  EXPECT_FALSE(Reader().root.has_value());
  EXPECT_EQ(LoggedContaining("SDKmaxWaitToShowOpenAd: 99 is outside [0, 60] seconds; nothing is copied"), 1u);
}

// ------------------------------------------------------------ the copy ---

TEST(ConfigCopy, RowsFollowTheDocumentedOrders) {
  using V = std::vector<std::string_view>;
  // The whole sequence is compared, so a row that is added, dropped or moved fails here. The local
  // order has 24 rows and puts ReviewDialogType and the four switches after it ahead of
  // SDKTestMode.
  EXPECT_EQ(pkg::CopyKeys(pkg::CopyOrder::Local), (V{"SDKEnableLogs",
                                                     "SDKDoubleBannerAds",
                                                     "SDKEnableQualityControl",
                                                     "SDK_adTimerInter",
                                                     "SDKEnableFirebaseLogs",
                                                     "SDKmaxWaitToShowOpenAd",
                                                     "UserReviewLevelNo",
                                                     "ReviewDialogType",
                                                     "EnableNativeAds",
                                                     "EnableQualityAdjuster",
                                                     "DisableSDKOnLowMemory",
                                                     "SendRevDataToBB",
                                                     "SDKTestMode",
                                                     "SDKEnableNoInternetCheck",
                                                     "SDKEnableInAppReview",
                                                     "LogAFExtraEvents",
                                                     "LogAdRequests",
                                                     "LogBannerAdData",
                                                     "SDKEnableAdBreak",
                                                     "SDKAdBreakTimer",
                                                     "byPassCutomRateUsDialog",
                                                     "Configs.SimpleBanner.ExpandableBanner",
                                                     "OpenAds.PreLoadOpenAd",
                                                     "SDKEnableForceUpdate"}));
  // The remote order has 25 rows: it starts with the same seven, places ReviewDialogType and its
  // four followers after byPassCutomRateUsDialog, and alone includes ScreenNeverSleep, so only a
  // remote document can set that one.
  EXPECT_EQ(pkg::CopyKeys(pkg::CopyOrder::Remote), (V{"SDKEnableLogs",
                                                      "SDKDoubleBannerAds",
                                                      "SDKEnableQualityControl",
                                                      "SDK_adTimerInter",
                                                      "SDKEnableFirebaseLogs",
                                                      "SDKmaxWaitToShowOpenAd",
                                                      "UserReviewLevelNo",
                                                      "SDKTestMode",
                                                      "SDKEnableNoInternetCheck",
                                                      "SDKEnableInAppReview",
                                                      "LogAFExtraEvents",
                                                      "LogAdRequests",
                                                      "LogBannerAdData",
                                                      "SDKEnableAdBreak",
                                                      "SDKAdBreakTimer",
                                                      "byPassCutomRateUsDialog",
                                                      "ReviewDialogType",
                                                      "EnableNativeAds",
                                                      "EnableQualityAdjuster",
                                                      "DisableSDKOnLowMemory",
                                                      "SendRevDataToBB",
                                                      "Configs.SimpleBanner.ExpandableBanner",
                                                      "OpenAds.PreLoadOpenAd",
                                                      "ScreenNeverSleep",
                                                      "SDKEnableForceUpdate"}));
}

// Every member of the remote document lands where it belongs, and the
// summary line reports them in its order.
TEST_F(Placeholders, RemoteConfigurationCopiesEverySettingAndSumsThemUpInOneLine) {
  // Written before the splash starts, because the start-up fetches it. The numbers are chosen to
  // differ from the shipped ones, such as 25 against 30 for the ad timer and 12 against 7 for the
  // open-ad wait, so a setting left uncopied shows up.
  RemoteAdsConfig(ShippedWith({{"Configs",
                                {{"SimpleBanner", {{"ExpandableBanner", true}}},
                                 {"Config",
                                  {{"SDKEnableLogs", true},
                                   {"SDKDoubleBannerAds", true},
                                   {"SDKEnableQualityControl", true},
                                   {"SDK_adTimerInter", 25},
                                   {"SDKEnableFirebaseLogs", false},
                                   {"SDKmaxWaitToShowOpenAd", 12},
                                   {"UserReviewLevelNo", 9},
                                   {"SDKTestMode", true},
                                   {"SDKEnableNoInternetCheck", false},
                                   {"SDKEnableInAppReview", false},
                                   {"LogAFExtraEvents", true},
                                   {"LogAdRequests", false},
                                   {"LogBannerAdData", true},
                                   {"SDKEnableAdBreak", false},
                                   {"SDKAdBreakTimer", 75},
                                   {"byPassCutomRateUsDialog", true},
                                   {"ReviewDialogType", 4},
                                   {"EnableNativeAds", true},
                                   {"EnableQualityAdjuster", true},
                                   {"DisableSDKOnLowMemory", true},
                                   {"SendRevDataToBB", true},
                                   {"ScreenNeverSleep", true},
                                   {"SDKEnableForceUpdate", false}}}}},
                               {"OpenAds", {{"OpenAd", {{"PreLoadOpenAd", false}}}}}}));
  // A full start-up is needed instead of a call to the reader, since the settings end up in
  // several places: the facade, the Firebase, open-ad and review managers, the screen and the
  // saved preferences.
  StartSplash();
  RunUntilMenu();
  const pkg::Vantorix& v = Facade();
  const pkg::FirebaseManager& f = Firebase();
  EXPECT_EQ(v.adTimerInter, 25);
  EXPECT_FLOAT_EQ(v.maxWaitToShowOpenAd, 12.f);
  EXPECT_TRUE(v.DoubleBannerAds && v.EnableQualityControl && v.isTestModeEnabled && v.LogAFExtraEvents &&
              v.byPassCutomRateUsDialog);
  // Joined with "or", so a single switch left on fails the line; together with the "and" above it,
  // this checks both directions of the copy.
  EXPECT_FALSE(v.enableFirebaseLogs || v.EnableNoInternetCheck || v.EnableAdBreak || v.EnableForceUpdate);
  EXPECT_EQ(v.UserReviewLevelNo, 9);
  EXPECT_EQ(v.AdBreakTimer, 75);
  EXPECT_TRUE(f.EnableNativeAds && f.EnableQualityAdjuster && f.DisableSDKOnLowMemory && f.SendRevDataToBB &&
              f.logBannerAdData);
  EXPECT_FALSE(f.logAdRequests);
  EXPECT_FALSE(HandOver().preLoadOpenAd);
  ASSERT_NE(pkg::GooglePlayReviewManager::Instance(), nullptr);
  EXPECT_FALSE(pkg::GooglePlayReviewManager::Instance()->EnableInAppReview);
  EXPECT_EQ(pkg::GooglePlayReviewManager::Instance()->ReviewDialogType, 4);
  EXPECT_EQ(world().platform().screen().sleepTimeout(), engine::SleepTimeout::NeverSleep);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(world().prefs().GetInt("EnableNoInternetCheck", -1), 0);
  // SDKTestMode acts beyond its own flag: the interstitial id in use becomes the SDK's test id.
  EXPECT_EQ(v.AdmobInterID, sdk::MobileAds::kTestInterstitialId);  // test mode
  // The entire line must match, uneven spaces after some colons included, and appear once, so the
  // summary is logged for a single copy. The open-ad wait of 12 is in it twice, as
  // maxWaitToShowOpenAd and as OAMaxWaitTime. EnableNativeAds has no field by that name, which
  // leaves the check on the manager above as its only one.
  EXPECT_EQ(
      Logged(
          "Vantorix: FirebaseFetchData RM :Complete: EnableLogs:True TestMode:True MoreBanner: True QC: True "
          "AdTimer: 25S enableFirebaseLogs:False maxWaitToShowOpenAd:12 EnableReview:False "
          "UserReviewLevelNo:9 ForceUpdate:False EnableNoInternetCheck:False logAdRequests:False "
          "logBannerAdData:True EnableAdBreak:False AdBreakTimer:75 ByPassDialog:True LogExEventstraAf:True "
          "RDType:4 SPTime:True ExpBanner:True PreloadOA:False OAMaxWaitTime:12 Adjuster:True "
          "DisableSDK:True "
          "SendRevDataToBB:True"),
      1u)
      << CapturedLog();
}

// Until remote configuration arrives the start values hold, whatever the
// shipped document says; then the remote step's copy counts.
class StartValues : public PackageTest {};

TEST_F(StartValues, HoldUntilRemoteConfigurationArrives) {
  sdk::Profile profile = sdk::Immediate();
  // The fetch answers after three seconds, so the look at one second falls surely before it and
  // RunUntilMenu ends after it. The immediate profile alone would leave no such gap.
  profile.firebase.fetch = {sdk::Answers("", 3)};
  Sandbox(profile);
  StartSplash();
  Seconds(1);
  EXPECT_EQ(Facade().adTimerInter, 0);  // the shipped document says 30
  // The start value is 10 and the copied one 7, just as the ad timer goes from 0 to 30, so each
  // pair shows which side of the copy the run is on.
  EXPECT_FLOAT_EQ(Facade().maxWaitToShowOpenAd, 10.f);
  EXPECT_FALSE(Facade().DoubleBannerAds);
  RunUntilMenu();
  // No remote document is written in this test, yet the values still change at the remote step,
  // and the ad timer takes the shipped document's 30.
  EXPECT_EQ(Facade().adTimerInter, 30);
  EXPECT_FLOAT_EQ(Facade().maxWaitToShowOpenAd, 7.f);
}

}  // namespace

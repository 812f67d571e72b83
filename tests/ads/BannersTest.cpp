// Banners and medium rectangles on both sandbox networks: the facade's
// guards, AdMob's collapsible extras, hides while loading, replaced views,
// the request before initVantorix, clicks and what the strip shows.
#include <tuple>

#include "ads/AdmobBanners.h"
#include "ads/FullScreenFixture.h"
#include "ads/MaxBanners.h"
#include "ads/SandboxBannerView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/Banners.h"

namespace package_test {
namespace {

using AdPosition = sdk::MobileAds::AdPosition;
using MaxPosition = sdk::MaxSdk::BannerPosition;

// The BannerAds entry on one network, every session, and the collapsible switch.
nlohmann::json BannersOn(int network, bool expandable = false, bool adaptive = false) {
  // Puts both banner formats on the same network on top of the full-screen patch. StartFromSession
  // 0 lets them show in the first session.
  nlohmann::json patch = FullScreenTest::On(network);
  patch["BannerAds"] = {
      {"SimpleBanner",
       {{"Enabled", true}, {"Network", network}, {"Adaptive", adaptive}, {"StartFromSession", 0}}},
      {"MedRect", {{"Enabled", true}, {"Network", network}, {"StartFromSession", 0}}}};
  // Replaces only the SimpleBanner key, so whatever else the patch holds under Configs stays.
  patch["Configs"]["SimpleBanner"] = {{"ExpandableBanner", expandable}};
  return patch;
}

// Drives banners through the facade and checks them on two sides: the package's own state and the
// sandbox's board of slots.
class Banners : public FullScreenTest {
 public:
  // Up to the menu, initVantorix not yet called.
  void StartUninitialised(const nlohmann::json& patch, sdk::Profile profile = Profile()) {
    // Used where a request must come before initVantorix. A failed ASSERT in here returns from
    // this helper only, not from the test that called it.
    Sandbox(std::move(profile));
    RemoteAdsConfig(ShippedWith(patch));
    StartSplash();
    RunUntilMenu();
    ASSERT_TRUE(MenuUp()) << CapturedLog();
  }
  void Init() {
    // Bottom centre on both networks; tests that ask for another place can tell whose position
    // won.
    Facade().initVantorix(AdPosition::Bottom, MaxPosition::BottomCenter, false);
    Frames(3);
  }
  void Show(AdPosition admob = AdPosition::Bottom, MaxPosition max = MaxPosition::BottomCenter,
            bool collapsible = false) {
    // Both networks' positions are passed on each call, but only the configured network's one has
    // an effect.
    Facade().ShowBanner(pkg::Placeholders::Shop, "Yard", sdk::AdSize::Banner(), admob, max, collapsible);
  }
  sdk::BannerBoard& Board() { return Services().banners(); }
  std::vector<const sdk::BannerSlot*> Shown() { return Board().Shown(); }
  // Dereferences the instance unchecked, so the package must have started.
  pkg::AdmobBanners& Admob() { return *pkg::AdmobBanners::Instance(); }
  // The package's reports of a shown banner's impressions: AdMob's AdPaid
  // events, MAX's "ad_impression" events (its banner ad events need
  // LogBannerAdData, off in the shipped configuration).
  std::size_t Reported(int network) {
    if (network == kAdmob) return Count("AdPaid", "Banner");
    // The same event name can carry other formats, so only entries whose ad_format is BANNER are
    // counted.
    std::size_t n = 0;
    for (const sdk::RecordEntry* e : Services().record().Events("ad_impression", "Firebase"))
      if (const sdk::Param* f = e->Find("ad_format");
          f && *f == sdk::Param{"ad_format", std::string("BANNER")})
        ++n;
    return n;
  }
  // Counts Firebase events of one AdFormat; an entry without that parameter is passed over. The
  // explicit std::string makes the compared value a string, as the recorded one is.
  std::size_t Count(std::string_view event, std::string_view format) {
    std::size_t n = 0;
    for (const sdk::RecordEntry* e : Services().record().Events(event, "Firebase"))
      if (const sdk::Param* f = e->Find("AdFormat"); f && *f == sdk::Param{"AdFormat", std::string(format)})
        ++n;
    return n;
  }
};

// -------------------------------------------------------- AdMob's extras ---

using Collapsible = std::tuple<AdPosition, bool /*expandable*/, bool /*asked*/, const char* /*extra*/>;
// Each tuple gives the position, whether the configuration allows collapsing, whether the caller
// asked for it, and the extra expected, with "" for none.
class AdmobCollapsible : public Banners, public testing::WithParamInterface<Collapsible> {};

TEST_P(AdmobCollapsible, TheRequestCarriesTheExtraOfItsSide) {
  const auto [position, expandable, asked, extra] = GetParam();
  Start(BannersOn(kAdmob, expandable));
  ASSERT_EQ(Admob().AreExpandableBanner, expandable);
  Show(position, MaxPosition::BottomCenter, asked);
  // No frame has run since Show(), so the view and its request must be made within the call
  // itself.
  ASSERT_TRUE(Admob().SimplebannerView);
  const auto& extras = Admob().SimpleBannerRequest.Extras;
  // An empty expectation means the key must be absent from the request, not present with an empty
  // value.
  if (*extra)
    EXPECT_EQ(extras.at("collapsible"), extra);
  else
    EXPECT_EQ(extras.count("collapsible"), 0u);
  // The slot is the network's side of the banner, so this checks that the extra arrived there and
  // wasn't just stored in the request.
  EXPECT_EQ(Admob().SimplebannerView->slot()->collapsible, extra);
}

// The side follows the vertical half of the position, corners included: BottomRight gives "bottom"
// and TopLeft gives "top". The last two cases each lack one of the two conditions, permission and
// request.
INSTANTIATE_TEST_SUITE_P(
    Positions, AdmobCollapsible,
    testing::Values(Collapsible{AdPosition::Bottom, true, true, "bottom"},
                    Collapsible{AdPosition::BottomRight, true, true, "bottom"},
                    Collapsible{AdPosition::TopLeft, true, true, "top"},
                    Collapsible{AdPosition::Top, true, true, "top"},
                    Collapsible{AdPosition::Center, true, true, ""},     // a centred banner gets none
                    Collapsible{AdPosition::Bottom, false, true, ""},    // not allowed by the configuration
                    Collapsible{AdPosition::Bottom, true, false, ""}));  // not asked for

// ------------------------------------------------- show, hide and replace ---

class BothNetworks : public Banners, public testing::WithParamInterface<int> {};

TEST_P(BothNetworks, AShownBannerIsDrawnWhereItsNetworkPutsItAndPaysAsABanner) {
  Start(BannersOn(GetParam()));
  // The two networks get different corners on purpose: top centre for AdMob and top right for MAX,
  // so the anchors show which argument was used.
  Show(AdPosition::Top, MaxPosition::TopRight);
  Frames(3);
  EXPECT_TRUE(Facade().bannerBeingShown);
  ASSERT_EQ(Shown().size(), 1u);
  const sdk::BannerSlot& s = *Shown()[0];
  EXPECT_EQ(s.network, GetParam() == kAdmob ? "AdMob" : "AppLovin MAX");
  // Anchors run from 0 to 1, with 1 at the top and at the right, so a centred banner has an
  // anchorX of 0.5.
  EXPECT_FLOAT_EQ(s.anchorY, 1.f);
  EXPECT_FLOAT_EQ(s.anchorX, GetParam() == kAdmob ? 0.5f : 1.f);
  EXPECT_EQ(s.paidCount, 1);
  EXPECT_EQ(Reported(GetParam()), 1u);
  // Banners are not full-screen ads.
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  // The strip a person sees names the network and the request.
  Frames(1);
  auto* view = world().FindObjectOfType<pkg::SandboxBannerView>();
  ASSERT_TRUE(view);
  // Strips are filled from the first; with one banner up, the second must stay hidden.
  ASSERT_TRUE(view->strips[0].button->gameObject().activeInHierarchy());
  EXPECT_EQ(view->strips[0].title->text(), "Sandbox banner");
  EXPECT_EQ(view->strips[0].detail->text(), s.network + " - Shop / Yard");
  EXPECT_FALSE(view->strips[1].button->gameObject().activeInHierarchy());
  // A refresh pays again.
  Seconds(Services().profile().banners.refreshSeconds + 0.1);
  EXPECT_EQ(Reported(GetParam()), 2u);
}

TEST_P(BothNetworks, AHideWhileTheBannerLoadsWins) {
  sdk::Profile p = Profile();
  // Both networks are slowed to a one-second load, so the same profile serves either parameter.
  p.admob.banner.load = {sdk::Answers("", 1.0)};
  p.max.banner.load = {sdk::Answers("", 1.0)};
  Start(BannersOn(GetParam()), p);
  Show();
  // No frame runs between the show and the hide, so the hide arrives while the load is still
  // pending and has to be remembered.
  Facade().hideBanner();
  EXPECT_TRUE(Facade().bannerHideCallSent);
  // Outlasts the one-second load: its late answer must neither show the banner nor pay for it.
  Seconds(2);
  EXPECT_FALSE(Facade().bannerBeingShown);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Reported(GetParam()), 0u);
}

TEST_P(BothNetworks, AMediumRectangleIsItsOwnFormatAndHidesApartFromTheBanner) {
  Start(BannersOn(GetParam()));
  Show();
  Facade().showBigBanner(pkg::Placeholders::Menu, "Pause", AdPosition::Center, MaxPosition::Centered);
  Frames(3);
  EXPECT_TRUE(Facade().BigbannerBeingShown);
  // The board lists the slots in the order they were shown, so the banner is at 0 and the
  // rectangle at 1.
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_TRUE(Shown()[1]->mrec);
  EXPECT_EQ(Shown()[1]->width, 300);
  // Expected on both networks: unlike MAX's simple banner, its rectangle does report AdPaid here.
  EXPECT_EQ(Count("AdPaid", "MedRect"), 1u);
  Facade().hideBigBanner();
  Frames(1);
  EXPECT_FALSE(Facade().BigbannerBeingShown);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(Shown()[0]->mrec);
}

// The instantiation covers the whole suite, including the click test defined further down.
INSTANTIATE_TEST_SUITE_P(Networks, BothNetworks, testing::Values(kMax, kAdmob),
                         [](const auto& p) { return p.param == kMax ? "Max" : "Admob"; });

TEST_F(Banners, TwoAdmobShowsDestroyTheFirstViewBeforeMakingTheSecond) {
  Start(BannersOn(kAdmob));
  Show();
  // A weak pointer doesn't keep the view alive, so the check below accepts either a freed view or
  // one that is held elsewhere but destroyed.
  const std::weak_ptr<sdk::BannerView> first = Admob().SimplebannerView;
  Show(AdPosition::TopRight);
  EXPECT_TRUE(first.expired() || first.lock()->destroyed());
  // Two created and one removed leave a single live view; without the removal the first banner
  // would stay under the second.
  EXPECT_EQ(Board().created(), 2);
  EXPECT_EQ(Board().removed(), 1);
  Frames(3);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_FLOAT_EQ(Shown()[0]->anchorX, 1.f);
}

TEST_F(Banners, AnAdaptiveBannerSpansTheScreen) {
  Start(BannersOn(kAdmob, false, /*adaptive*/ true));
  Show();
  Frames(3);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0]->adaptive);
  EXPECT_EQ(Shown()[0]->width, sdk::AdSize::kFullWidth);
  // The package must also note that the adaptive size replaced the one passed in, since Show()
  // asks for the standard banner size.
  EXPECT_TRUE(Admob().isCurrentoverRideFirebaseSize);
}

// --------------------------------------------------------------- guards ---

TEST_F(Banners, TheGuardsDropARequestWithTheirLine) {
  nlohmann::json patch = BannersOn(kMax);
  // The run is in session 1, so a banner that starts from session 5 is refused; the line gives the
  // required session and then the current one, 5/1.
  patch["BannerAds"]["SimpleBanner"]["StartFromSession"] = 5;
  Start(patch);
  Show();
  Frames(2);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Logged("Vantorix: Banners Cannot be Shown Due to Session Number.5/1"), 1u);
  EXPECT_EQ(Facade().Placeholder_Banner, pkg::Placeholders::Shop);  // stored before the entry is read
  // The rectangle may start from session 0, so the lost connection is the only guard left to stop
  // it.
  world().platform().reachability(engine::NetworkReachability::NotReachable);
  Facade().showBigBanner(pkg::Placeholders::Menu, "Pause", AdPosition::Center, MaxPosition::Centered);
  EXPECT_EQ(Logged("Vantorix: No Internet to Show MRect Banner Ads"), 1u);
}

TEST_F(Banners, AMaxBannerAskedForBeforeInitIsShownByInitVantorix) {
  StartUninitialised(BannersOn(kMax));
  // The top left corner differs from Init()'s bottom centre in both axes, so the anchors checked
  // at the end tell the two apart.
  Show(AdPosition::Bottom, MaxPosition::TopLeft);
  Frames(3);
  EXPECT_TRUE(Facade().bannerCalledBeforeInit);
  EXPECT_TRUE(Shown().empty());
  // A medium rectangle before it is dropped.
  Facade().showBigBanner(pkg::Placeholders::Menu, "Pause", AdPosition::Center, MaxPosition::Centered);
  // Replays the deferred banner. Only one slot may result, because the rectangle asked for earlier
  // wasn't kept.
  Init();
  EXPECT_FALSE(Facade().bannerCalledBeforeInit);
  EXPECT_EQ(Logged("Vantorix: Show Banner Called Before Init."), 1u);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(Shown()[0]->mrec);
  // initVantorix stores its own positions, and the deferred banner keeps the request's placeholder.
  EXPECT_FLOAT_EQ(Shown()[0]->anchorY, 0.f);
  // The request's top left corner would have given anchors of 1 and 0; initVantorix's bottom
  // centre gives 0 and 0.5.
  EXPECT_FLOAT_EQ(Shown()[0]->anchorX, 0.5f);
  EXPECT_EQ(Facade().Placeholder_Banner, pkg::Placeholders::Shop);
  EXPECT_EQ(Facade().banner_subPlaceholder(), "Yard");
}

// ---------------------------------------------------------------- clicks ---

TEST_P(BothNetworks, AClickPausesResumeAdsUntil15SecondsAfterComingBack) {
  Start(BannersOn(GetParam()));
  Show();
  Frames(3);
  auto* view = world().FindObjectOfType<pkg::SandboxBannerView>();
  // Clicks the strip's own button, so the click takes the route a player's tap would.
  ASSERT_TRUE(view && view->strips[0].button->Click());
  Frames(1);
  EXPECT_TRUE(Facade().isBannerClicked);
  EXPECT_TRUE(Facade().pauseOpenAds);
  EXPECT_FALSE(world().platform().application().focused());  // the outside screen is up
  EXPECT_EQ(Count("AdClick", "Banner"),
            GetParam() == kAdmob ? 1u : 0u);  // MAX banner events need LogBannerAdData
  // Past the outside screen's stay, so focus returns. That return is what prompts the resume ad
  // refused in the line checked below.
  Seconds(Services().profile().banners.awaySeconds + 0.1);
  EXPECT_TRUE(world().platform().application().focused());
  EXPECT_EQ(Logged("Vantorix: Cannot Show Open Ads because they are Temporarily Disabled."), 1u);
  // The pause is counted from the return: it still holds about 14 s after it and is gone just past
  // 15 s.
  Seconds(14);
  EXPECT_TRUE(Facade().pauseOpenAds);
  Seconds(1.1);
  EXPECT_FALSE(Facade().pauseOpenAds);
}

}  // namespace
}  // namespace package_test

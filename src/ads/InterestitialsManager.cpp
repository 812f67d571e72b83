/*
 * Loads, shows and closes interstitials on one AdMob unit and two MAX units, with the unit for a
 * show chosen from the placeholder's JSON entry. Start hooks the MAX events and Attach hooks those
 * of a loaded AdMob ad; their handlers are posted to the main thread, where the state is kept. A
 * show is filed in shows_ under its fill before the SDK is called, and later paid, closed and
 * failed events find it by that key. Update delivers the AdMob close callback and runs the load
 * timeouts and the close watchdog, so these depend on the component being ticked.
 */
#include "ads/InterestitialsManager.h"

#include "ads/AdRevenue.h"
#include "ads/MainThread.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {

constexpr int kAdmobNetwork = 2;
constexpr int kSecondUnitNetwork = 3;
constexpr AdFormats kFormat = AdFormats::Interestitial;

void Log(std::string_view text) { Vantorix::Log(text); }
double Now() { return engine::time().unscaledTime(); }
double UtcNow() { return engine::platform().wallClock().UtcNow(); }
// The key an AdMob show is filed under. ShowInterestitial and Attach must derive it alike, or
// shows_.Find would miss the ad's own events. MAX shows use the creative identifier instead.
std::string FillOf(const sdk::AdmobFullScreenAd& ad) { return std::to_string(ad.serial()); }

}  // namespace

// The first instance made takes the registration; a later one leaves it alone.
InterestitialsManager::InterestitialsManager() {
  if (!instance_) instance_ = this;
}

// Clears the registration only if it is this object's, so destroying a duplicate doesn't
// unregister the first.
InterestitialsManager::~InterestitialsManager() {
  if (instance_ == this) instance_ = nullptr;
}

// Searches the current world when nothing is registered and caches the hit. The result is null
// when there is no world or no such component, so callers have to check it.
InterestitialsManager* InterestitialsManager::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull())
      instance_ = w->FindObjectOfType<InterestitialsManager>();
  return instance_;
}

void InterestitialsManager::Start() {
  sdk::MaxFullScreenEvents& e = sdk::Sandbox::Get().max().Interstitial;
  // The wrapped calls run later from a queue, by when the component may be gone, so each lambda
  // tests the Ref before doing its work.
  engine::Ref<InterestitialsManager> self(this);
  // The ids are kept by position, 0 for the loaded event through 6 for the revenue event. A
  // listener added here also needs its removal in OnDestroy and a new count in the size test
  // there.
  maxListeners_ = {
      e.OnAdLoadedEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxLoaded(id, info);
      })),
      e.OnAdLoadFailedEvent.AddListener(
          OnMainThread([self](const std::string& id, const sdk::MaxErrorInfo& error) {
            if (auto* m = self.get()) m->OnMaxLoadFailed(id, error);
          })),
      e.OnAdDisplayedEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo&) {
        if (self) Log("Max Inter displayed: " + id);
      })),
      e.OnAdClickedEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxClicked(id, info);
      })),
      e.OnAdHiddenEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxHidden(id, info);
      })),
      e.OnAdDisplayFailedEvent.AddListener(OnMainThread(
          [self](const std::string& id, const sdk::MaxErrorInfo& error, const sdk::MaxAdInfo& info) {
            if (auto* m = self.get()) m->OnMaxDisplayFailed(id, error, info);
          })),
      e.OnAdRevenuePaidEvent.AddListener(
          OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
            if (auto* m = self.get()) m->OnMaxPaid(id, info);
          })),
  };
  Log("Max Callbacks Added.");
}

// The size test covers a component destroyed before Start ran, when the list is empty and indexing
// it would be out of bounds. Without a sandbox the ids are simply forgotten.
void InterestitialsManager::OnDestroy() {
  // Each id belongs to its own event, in the order they were added.
  if (sdk::Sandbox* sb = engine::world().FindExtension<sdk::Sandbox>(); sb && maxListeners_.size() == 7) {
    sdk::MaxFullScreenEvents& e = sb->max().Interstitial;
    e.OnAdLoadedEvent.RemoveListener(maxListeners_[0]);
    e.OnAdLoadFailedEvent.RemoveListener(maxListeners_[1]);
    e.OnAdDisplayedEvent.RemoveListener(maxListeners_[2]);
    e.OnAdClickedEvent.RemoveListener(maxListeners_[3]);
    e.OnAdHiddenEvent.RemoveListener(maxListeners_[4]);
    e.OnAdDisplayFailedEvent.RemoveListener(maxListeners_[5]);
    e.OnAdRevenuePaidEvent.RemoveListener(maxListeners_[6]);
  }
  maxListeners_.clear();
}

void InterestitialsManager::Update() {
  // Set by CloseAdmob. The callback is moved out and the field emptied before the call, so a
  // callback that asks for another interstitial can store a new one without it being wiped
  // afterwards. The explicit nullptr is needed because a moved-from std::function is left in an
  // unspecified state.
  if (interAdClosed) {
    interAdClosed = false;
    std::function<void()> callback = std::move(InterAdClosedCallBack);
    InterAdClosedCallBack = nullptr;
    if (callback) callback();
  }
  const double now = Now();
  // Clearing the flag lets the next loadInterestitials ask again, but nothing is scheduled here. A
  // MAX timeout below goes through MaxFailed instead, which plans a reload.
  if (admobLoad_.TimedOut(now)) {
    Log("Admob Inter load got no answer; counted as failed.");
    AdmobAdAvailable = false;
  }
  for (int unit : {kPrimary, kSecond})
    if (maxLoads_[static_cast<std::size_t>(unit)].TimedOut(now)) MaxFailed(unit, "load got no answer");
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  // Stands in for a close event that did not arrive. TakeClose marks the show as closed first, so
  // if the event turns up later its handler drops it and the close work isn't done twice.
  if (shows_.CloseOverdue(now, engine::platform().application().focused(), sb.screen().showing())) {
    ShowLog::Show* s = shows_.Open();
    Log("Inter close never came; the ad counts as closed.");
    ShowLog::TakeClose(*s);
    if (s->unit == kAdmob)
      CloseAdmob();
    else
      CloseMax(s->unit);
  }
}

// Maps a MAX unit id to kPrimary or kSecond, and any other id to -1, which the calling handlers
// take as an event to ignore. An empty id is turned away first, as it would otherwise equal a unit
// id that isn't set. If both units had the same id, the primary would win.
int InterestitialsManager::MaxUnitOf(const std::string& id) const {
  const Vantorix* v = Vantorix::Instance();
  if (!v || id.empty()) return -1;
  if (id == v->ApplovoinInterestitialUnitID) return kPrimary;
  if (id == v->ApplovoinInterestitialUnitIDWithoutAdmob) return kSecond;
  return -1;
}

// Has to run before the SDK's show call, as it does at its three call sites: the events that
// follow look the show up by fill, and the close and failure handlers undo the pause and the flag
// set here.
void InterestitialsManager::BeginShow(int unit, std::string_view fill) {
  shows_.Begin(fill).unit = unit;
  if (Vantorix* v = Vantorix::Instance()) {
    v->pauseOpenAdsTemporarily();
    v->AdShowingAtTheMoment = true;
  }
}

// ------------------------------------------------------------------ loads ---

void InterestitialsManager::loadInterestitials() {
  engine::RequireMainThread("InterestitialsManager::loadInterestitials");
  if (LowMemoryStop()) return;
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const PlaceholderReader& reader = PlaceholderReader::Instance();
  FirebaseManager& fm = FirebaseManager::Instance();
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  // For AdMob the flag means loading or loaded, since LoadAdmob sets it straight away, and that
  // alone keeps a second request out. The MAX flags turn true only on a load event, so those units
  // need the inFlight test below.
  if (reader.areInterAdmob && !AdmobAdAvailable) {
    fm.logAdmobData(AdStatus::AdRequest, kFormat, v->Placeholder_Inter, v->Inter_subPlaceholder());
    LoadAdmob();
    Log("Call Sent to Load Admob Inter 1");
  }
  // The availability is a copy taken when the table is built, while id refers to the facade's own
  // string, so the table must not outlive this call.
  const struct {
    int unit;
    bool wanted;
    bool available;
    const std::string& id;
    const char* line;
  } maxUnits[] = {
      {kPrimary, reader.areInterMax, MaxAdAvailable, v->ApplovoinInterestitialUnitID,
       "Call Sent to Load Max Inter 1"},
      {kSecond, reader.DoubleAdsEnabled, DoubleAdAvailable, v->ApplovoinInterestitialUnitIDWithoutAdmob,
       "Call Sent to Load Max Inter 2"},
  };
  for (const auto& u : maxUnits) {
    if (!u.wanted || u.available) continue;
    UnitLoad& load = maxLoads_[static_cast<std::size_t>(u.unit)];
    if (load.inFlight) {
      Log(engine::Str("Max Inter ", u.unit, " is loading already."));
      continue;
    }
    // Marks the unit as in flight and gives Update the start time for its timeout. The load events
    // end it again.
    load.Begin(Now());
    max.LoadInterstitial(u.id);
    fm.logMaxAdData(AdStatus::AdRequest, kFormat, v->Placeholder_Inter, v->Inter_subPlaceholder());
    Log(u.line);
  }
}

// Destroys the held ad before the new request goes out. Until the answer comes,
// AdmobInterestitialAd is null while AdmobAdAvailable is true, so test the pointer and CanShowAd,
// not the flag, to learn whether an ad can be shown.
void InterestitialsManager::LoadAdmob() {
  const Vantorix* v = Vantorix::Instance();
  if (!v) return;
  if (AdmobInterestitialAd) AdmobInterestitialAd->Destroy();
  AdmobInterestitialAd.reset();
  AdmobAdAvailable = true;
  // Ties the answer to this request, so that a late answer to an abandoned load can't pass for the
  // answer to a newer one.
  const std::uint64_t token = admobLoad_.Begin(Now());
  engine::Ref<InterestitialsManager> self(this);
  sdk::Sandbox::Get().admob().LoadInterstitialAd(
      v->AdmobInterID, sdk::AdRequest{},
      OnMainThread([self, token](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> error) {
        if (auto* m = self.get()) m->OnAdmobLoaded(token, std::move(ad), std::move(error));
      }));
}

void InterestitialsManager::OnAdmobLoaded(std::uint64_t token, std::shared_ptr<sdk::InterstitialAd> ad,
                                          std::optional<sdk::AdError> error) {
  // Say load 1 times out and load 2 starts: answer 1 is refused here, its ad is destroyed and load
  // 2 goes on undisturbed. If one ad is delivered twice, however, it is the ad now held, and
  // destroying it would take away the ad waiting to be shown.
  if (!admobLoad_.End(token)) {
    if (ad && ad == AdmobInterestitialAd) {
      Log("Admob Inter load answered twice; the second answer is ignored.");
    } else {
      Log("Admob Inter load answered after it was given up; the answer is dropped.");
      if (ad) ad->Destroy();
    }
    return;
  }
  // A missing ad counts as a failure even when no error comes with it, hence the fallback text.
  if (error || !ad) {
    Log("Admob Inter failed to load: " + (error ? error->message : std::string("no ad")));
    AdmobAdAvailable = false;
    return;
  }
  AdmobInterestitialAd = std::move(ad);
  Attach(AdmobInterestitialAd);
  Log("Admob Inter loaded: " + AdmobInterestitialAd->GetResponseInfo().ToString());
}

// The listeners carry the fill string, not the shared pointer: a listener owned by the ad and
// holding the ad would keep it alive in a cycle. The string also still names the right show after
// AdmobInterestitialAd has been replaced.
void InterestitialsManager::Attach(const std::shared_ptr<sdk::InterstitialAd>& ad) {
  engine::Ref<InterestitialsManager> self(this);
  const std::string fill = FillOf(*ad);
  ad->OnAdFullScreenContentOpened.AddListener(OnMainThread([self] {
    if (self) Log("Admob Inter opened.");
  }));
  ad->OnAdImpressionRecorded.AddListener(OnMainThread([self] {
    if (self) Log("Admob Inter impression recorded.");
  }));
  ad->OnAdClicked.AddListener(OnMainThread([self] {
    if (!self) return;
    if (Vantorix* v = Vantorix::Instance())
      FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, kFormat, v->Placeholder_Inter,
                                               v->Inter_subPlaceholder());
  }));
  ad->OnAdFullScreenContentFailed.AddListener(OnMainThread([self, fill](const sdk::AdError& error) {
    if (auto* m = self.get()) m->OnAdmobFailed(fill, error);
  }));
  ad->OnAdPaid.AddListener(OnMainThread([self, fill](const sdk::AdValue& value) {
    if (auto* m = self.get()) m->OnAdmobPaid(fill, value);
  }));
  ad->OnAdFullScreenContentClosed.AddListener(OnMainThread([self, fill] {
    if (auto* m = self.get()) m->OnAdmobClosed(fill);
  }));
}

// ------------------------------------------------------------------ shows ---

bool InterestitialsManager::ShowInterestitial(std::function<void()> callback) {
  // True means that the SDK was asked to show, not that the ad came up. A failure to display is
  // reported later, through OnAdmobFailed or OnMaxDisplayFailed.
  engine::RequireMainThread("InterestitialsManager::ShowInterestitial");
  Vantorix* v = Vantorix::Instance();
  if (!v) return false;
  const Placeholders placeholder = v->Placeholder_Inter;
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj(placeholder);
  if (!entry) {
    // Forgotten so that a later CloseMax doesn't decide about a double ad from the previous
    // placeholder's entry.
    interTemp.reset();
    Log("Inter Json Object is Null. Check JSON");
    return false;
  }
  // Kept as a copy because CloseMax reads the entry again when the ad closes.
  interTemp = *entry;
  const AdType& inter = interTemp->Inter;
  if (!inter.Enabled) {
    Log(engine::Str("Inter are Disabled from Json for Placeholder: ", Name(placeholder)));
    return false;
  }
  // With StartFromSession 3, session 2 is refused and session 3 goes on.
  if (v->SDKsessionNumber < inter.StartFromSession) {
    Log(engine::Str("Inters Cannot be Shown Due to Session Number. ", inter.StartFromSession, "/",
                    v->SDKsessionNumber));
    return false;
  }
  // A null callback leaves the stored one in place. CloseMax passes null for the second ad of a
  // pair, having already run and cleared the callback of the first, so the same callback doesn't
  // run twice.
  if (callback) InterAdClosedCallBack = std::move(callback);
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  FirebaseManager& fm = FirebaseManager::Instance();
  if (showDoubleAd || inter.Network == kSecondUnitNetwork) {
    // Used up before the readiness test, so if the second ad isn't loaded, the next ordinary show
    // goes by the entry's Network again. The branch stands ahead of the pacing test so that the
    // follow-up can start right after the first ad closes, when lastAdShownTime has just been set.
    showDoubleAd = false;
    if (max.IsInterstitialReady(v->ApplovoinInterestitialUnitIDWithoutAdmob)) {
      Log("Showing D Ad or Showing MID 3");
      BeginShow(kSecond, maxCreative_[kSecond]);
      max.ShowInterstitial(v->ApplovoinInterestitialUnitIDWithoutAdmob);
      return true;
    }
    Log("Double Ad is Not Loaded.");
    return false;
  }
  if (!v->canShowInterBecauseOfTimeCheck()) {
    Log("Cannot Show Ads because of time.");
    return false;
  }
  if (inter.Network == kAdmobNetwork) {
    if (AdmobInterestitialAd && AdmobInterestitialAd->CanShowAd()) {
      BeginShow(kAdmob, FillOf(*AdmobInterestitialAd));
      AdmobInterestitialAd->Show();
      return true;
    }
    // A spent or expired ad would hold the unit's flag for the run: dropped.
    if (AdmobInterestitialAd) {
      AdmobInterestitialAd->Destroy();
      AdmobInterestitialAd.reset();
      AdmobAdAvailable = false;
    }
    // When no ad was held, the flag has been left as it was. A load still in flight therefore
    // keeps it set, and loadInterestitials below doesn't start a second one.
    Log("Admob Inter Ad Failed to Show.");
    fm.logAdmobData(AdStatus::AdFailedToShow, kFormat, placeholder, v->Inter_subPlaceholder());
    loadInterestitials();
    return false;
  }
  // Any Network other than 2 or 3 ends up here. The SDK itself is asked, because MaxAdAvailable
  // only steers loading.
  if (max.IsInterstitialReady(v->ApplovoinInterestitialUnitID)) {
    BeginShow(kPrimary, maxCreative_[kPrimary]);
    max.ShowInterstitial(v->ApplovoinInterestitialUnitID);
    return true;
  }
  Log("Max Inter Ad Failed to Show.");
  fm.logMaxAdData(AdStatus::AdFailedToShow, kFormat, placeholder, v->Inter_subPlaceholder());
  loadInterestitials();
  return false;
}

// Asks about the ad alone. Enabled, the session number and pacing aren't looked at, so
// ShowInterestitial can still refuse after a true. The entry stored in interTemp is the one
// CloseMax reads, so the latest show or query decides there.
bool InterestitialsManager::isInterestitialReadyToShow(Placeholders placeholder, bool loadIfMissing) {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj(placeholder);
  if (!entry) {
    interTemp.reset();
    return false;
  }
  interTemp = *entry;
  const Vantorix* v = Vantorix::Instance();
  if (!v) return false;
  bool ready = false;
  if (interTemp->Inter.Network == kAdmobNetwork)
    ready = AdmobInterestitialAd && AdmobInterestitialAd->CanShowAd();
  else
    ready = sdk::Sandbox::Get().max().IsInterstitialReady(v->ApplovoinInterestitialUnitID);
  if (!ready && loadIfMissing) loadInterestitials();
  return ready;
}

// ------------------------------------------------------------ AdMob events ---

void InterestitialsManager::OnAdmobPaid(const std::string& fill, const sdk::AdValue& value) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || !ShowLog::TakePaid(*s)) {
    Log("Admob Inter paid event of an ad already paid for, or not shown; dropped.");
    return;
  }
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->lastAdShownTime = UtcNow();
  // The paid event may come after the close. Raising the flag then would leave it stuck, since the
  // close that clears it has already been handled.
  if (s->open) v->AdShowingAtTheMoment = true;
  FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, kFormat, v->Placeholder_Inter,
                                           v->Inter_subPlaceholder(), value);
  TrackAdmobRevenue(value, kFormat);
}

void InterestitialsManager::OnAdmobClosed(const std::string& fill) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || !ShowLog::TakeClose(*s)) {
    Log("Admob Inter closed twice, or never shown; the event is dropped.");
    return;
  }
  CloseAdmob();
}

// Reached from the close event and from the watchdog in Update. The flag has to drop before
// loadInterestitials, which would otherwise take the spent ad for a good one and skip the request.
void InterestitialsManager::CloseAdmob() {
  AdmobAdAvailable = false;
  Log("AdmobInterHandleAdClosed event received");
  Vantorix* v = Vantorix::Instance();
  if (v) v->lastAdShownTime = UtcNow();
  loadInterestitials();
  if (v) v->AdShowingAtTheMoment = false;
  // Defers the callback to the top of the next Update, by when AdShowingAtTheMoment is down and
  // the open-ad release has been started.
  interAdClosed = true;
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
}

// Undoes what BeginShow set. The held ad is dropped only if its fill matches, so a late failure of
// an older ad leaves a newer one alone. The close callback isn't run; it stays stored for a later
// close.
void InterestitialsManager::OnAdmobFailed(const std::string& fill, const sdk::AdError& error) {
  Log(engine::Str("Admob Inter failed to show: ", error.code, " ", error.message));
  ShowLog::Show* s = shows_.Find(fill);
  if (s) ShowLog::Fail(*s);
  Vantorix* v = Vantorix::Instance();
  if (v) {
    v->AdShowingAtTheMoment = false;
    v->enableOpenAdsWhichWereTemporarilyPaused();
  }
  // The spent ad would otherwise hold the flag, and no AdMob interstitial
  // would load again in the run.
  if (AdmobInterestitialAd && FillOf(*AdmobInterestitialAd) == fill) {
    AdmobInterestitialAd->Destroy();
    AdmobInterestitialAd.reset();
    AdmobAdAvailable = false;
  }
}

// -------------------------------------------------------------- MAX events ---

void InterestitialsManager::OnMaxLoaded(const std::string& id, const sdk::MaxAdInfo& info) {
  const int unit = MaxUnitOf(id);
  if (unit < 0) return;
  // MAX load events name only the unit, so there is no token to compare as there is for AdMob.
  maxLoads_[static_cast<std::size_t>(unit)].End();
  // Kept for BeginShow, because the show must be filed under the identifier that its paid and
  // hidden events are looked up by.
  maxCreative_[static_cast<std::size_t>(unit)] = info.creativeIdentifier;
  (unit == kPrimary ? MaxAdAvailable : DoubleAdAvailable) = true;
  Log(engine::Str("Max Inter ", unit, " loaded from ", info.networkName));
}

void InterestitialsManager::OnMaxLoadFailed(const std::string& id, const sdk::MaxErrorInfo& error) {
  const int unit = MaxUnitOf(id);
  if (unit < 0) return;
  maxLoads_[static_cast<std::size_t>(unit)].End();
  // The temporary string lives until the call returns. MaxFailed uses the pointer only in its log
  // lines and must not store it.
  MaxFailed(unit, engine::Str("failed to load: ", error.Code, " ", error.Message).c_str());
}

// Common path of a load error, a timeout and a display failure. Both units share retryAttempt: if
// the primary fails first and the second unit next, the delays are 2 s and 4 s, although each has
// failed once.
void InterestitialsManager::MaxFailed(int unit, const char* what) {
  (unit == kPrimary ? MaxAdAvailable : DoubleAdAvailable) = false;
  ++retryAttempt;
  retryDelay = RetryDelay(retryAttempt);
  UnitLoad& load = maxLoads_[static_cast<std::size_t>(unit)];
  // By now the failure is counted and retryDelay updated, but the waiting routine keeps the delay
  // it was started with. retryDelay can thus differ from the wait really under way.
  if (load.ReloadPending()) {
    Log(engine::Str("Max Inter ", unit, " ", what, "; a reload is pending already."));
    return;
  }
  Log(engine::Str("Max Inter ", unit, " ", what, "; reloading in ", retryDelay, " s."));
  // The routine gets a pointer into maxLoads_, a fixed array inside this component, so the address
  // holds as long as the component does.
  load.reload = StartRoutine(Reload(&load, static_cast<float>(retryDelay)));
}

engine::Routine InterestitialsManager::Reload(UnitLoad* unit, float seconds) {
  co_await engine::WaitRealtime(seconds);
  // Cleared before loading so that a new failure can schedule the next try. The load then covers
  // whatever is missing, so one unit's reload may also request the other unit or the AdMob ad.
  unit->reload = {};
  loadInterestitials();
}

void InterestitialsManager::OnMaxDisplayFailed(const std::string& id, const sdk::MaxErrorInfo& error,
                                               const sdk::MaxAdInfo& info) {
  const int unit = MaxUnitOf(id);
  if (unit < 0) return;
  Vantorix* v = Vantorix::Instance();
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
  ShowLog::Show* s = shows_.Find(info.creativeIdentifier);
  // When the creative leads to no known show, the open one is tried instead. The unit test then
  // keeps a failure on one unit from ending a show of another. MaxFailed runs in either case.
  if (!s) s = shows_.Open();
  if (s && s->unit == unit) {
    ShowLog::Fail(*s);
    if (v) v->AdShowingAtTheMoment = false;
  }
  MaxFailed(unit, engine::Str("failed to display: ", error.Code, " ", error.Message).c_str());
}

void InterestitialsManager::OnMaxHidden(const std::string& id, const sdk::MaxAdInfo& info) {
  const int unit = MaxUnitOf(id);
  if (unit < 0) return;
  ShowLog::Show* s = shows_.Find(info.creativeIdentifier);
  // There is no fallback to the open show as in OnMaxDisplayFailed, so an event with an unknown
  // creative closes nothing.
  if (!s || !ShowLog::TakeClose(*s)) {
    Log("Max Inter hidden twice, or never shown; the event is dropped.");
    return;
  }
  CloseMax(unit);
}

void InterestitialsManager::CloseMax(int unit) {
  Log("InterHandleAdClosed event received");
  Vantorix* v = Vantorix::Instance();
  if (v) {
    v->lastAdShownTime = UtcNow();
    v->AdShowingAtTheMoment = false;
  }
  // Emptied before the call for the same reason as in Update. AdShowingAtTheMoment is already
  // cleared, so the callback doesn't find this ad still marked as showing.
  std::function<void()> callback = std::move(InterAdClosedCallBack);
  InterAdClosedCallBack = nullptr;
  if (callback) callback();
  // Comes before the follow-up ad, for which BeginShow pauses open ads again; a release after that
  // would undo the new pause.
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
  if (unit == kPrimary) {
    MaxAdAvailable = false;
    const std::string_view name = v ? Name(v->Placeholder_Inter) : "Default";
    // Take an entry with DoubleAds and Network 1: the primary closes, showDoubleAd sends the next
    // show to the second unit, and that unit's close takes the else branch below, which doesn't
    // set showDoubleAd. The pair so ends after two ads, and with both flags cleared the reload
    // there can cover both units.
    if (interTemp && interTemp->Inter.DoubleAds && interTemp->Inter.Network != kSecondUnitNetwork) {
      showDoubleAd = true;
      Log(engine::Str("Showing Double Ads. For ", name));
      ShowInterestitial(nullptr);
    } else {
      Log(engine::Str("No Double Ads Enabled.", name));
      loadInterestitials();
    }
  } else {
    DoubleAdAvailable = false;
    loadInterestitials();
  }
}

void InterestitialsManager::OnMaxPaid(const std::string& id, const sdk::MaxAdInfo& info) {
  if (MaxUnitOf(id) < 0) return;
  ShowLog::Show* s = shows_.Find(info.creativeIdentifier);
  if (!s || !ShowLog::TakePaid(*s)) {
    Log("Max Inter paid event of an ad already paid for, or not shown; dropped.");
    return;
  }
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->lastAdShownTime = UtcNow();
  // Same guard as in OnAdmobPaid: only a show that is still up may raise the flag.
  if (s->open) v->AdShowingAtTheMoment = true;
  SendMaxImpression(info);
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdPaid, kFormat, v->Placeholder_Inter,
                                           v->Inter_subPlaceholder(), info);
  TrackMaxRevenue(info, kFormat);
}

void InterestitialsManager::OnMaxClicked(const std::string& id, const sdk::MaxAdInfo& info) {
  if (MaxUnitOf(id) < 0) return;
  // Clicks aren't matched against shows_, so repeated click events are each logged.
  if (Vantorix* v = Vantorix::Instance())
    FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, kFormat, v->Placeholder_Inter,
                                             v->Inter_subPlaceholder(), info);
}

}  // namespace pkg

#pragma once
// The sandbox user messaging platform (consent).
//
//  Update(parameters, callback)   asks for the consent information; the
//      under-age-of-consent tag is recorded. The answer (after the script's
//      latency, or never) carries an error, or none; without error the
//      status becomes Required when the profile says a form is required,
//      else NotRequired.
//  LoadAndShowConsentFormIfRequired(callback)   with the status Required,
//      the form is shown and answered by the form script: an error, or the
//      player's choice (the profile's `obtained`: Obtained when true, the
//      status stays Required when false). Otherwise it answers at once with
//      no error, posted to the main thread.
//  CanRequestAds()   the profile's canRequestAds once an update has been
//      answered without error; false before.
// Whether the player gave consent, as the networks must be told: status
// Obtained or NotRequired.
#include <functional>
#include <optional>
#include <string>

namespace sdk {

class Sandbox;

struct FormError {
  int code = 0;
  std::string message;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

class Consent {
 public:
  explicit Consent(Sandbox& sandbox) : sandbox_(sandbox) {}

  void Update(const ConsentRequestParameters& parameters,
              std::function<void(std::optional<FormError>)> callback);
  void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> callback);
  bool CanRequestAds() const { return canRequestAds_; }
  ConsentStatus status() const { return status_; }
  bool consentGiven() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
  }

  // What the package sent.
  std::optional<bool> underAgeTag() const { return underAgeTag_; }
  int updates() const { return updates_; }
  int formsShown() const { return formsShown_; }

 private:
  Sandbox& sandbox_;
  std::size_t updateCursor_ = 0, formCursor_ = 0;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool canRequestAds_ = false;
  std::optional<bool> underAgeTag_;
  int updates_ = 0;
  int formsShown_ = 0;
};

}  // namespace sdk

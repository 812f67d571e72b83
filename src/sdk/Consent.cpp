/*
 * Answers consent updates and consent forms from the profile's scripts. Each request draws its
 * step at once, but the status moves only when the sandbox delivers that step. An update must have
 * left the status Required before a form is drawn.
 */
#include "sdk/Consent.h"

#include "sdk/Sandbox.h"

namespace sdk {

void Consent::Update(const ConsentRequestParameters& parameters,
                     std::function<void(std::optional<FormError>)> callback) {
  ++updates_;
  underAgeTag_ = parameters.tagForUnderAgeOfConsent;
  const Answer a = sandbox_.Draw(sandbox_.profile().consent.update, updateCursor_);
  sandbox_.Deliver(a, [this, a, callback = std::move(callback)] {
    if (a.outcome == Outcome::Error) {
      callback(FormError{a.code, a.message.empty() ? "consent information update failed" : a.message});
      return;
    }
    const ConsentProfile& p = sandbox_.profile().consent;
    // Obtained survives later updates, so a player who has agreed is not asked again.
    if (status_ != ConsentStatus::Obtained)
      status_ = p.formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
    canRequestAds_ = p.canRequestAds;
    callback(std::nullopt);
  });
}

void Consent::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> callback) {
  // No form step is drawn here, so a call that needs no form does not shift the form script.
  if (status_ != ConsentStatus::Required) {
    sandbox_.Deliver(Answer{}, [callback = std::move(callback)] { callback(std::nullopt); });
    return;
  }
  ++formsShown_;
  const Answer a = sandbox_.Draw(sandbox_.profile().consent.form, formCursor_);
  sandbox_.Deliver(a, [this, a, callback = std::move(callback)] {
    if (a.outcome == Outcome::Error) {
      callback(FormError{a.code, a.message.empty() ? "consent form failed" : a.message});
      return;
    }
    if (sandbox_.profile().consent.obtained) status_ = ConsentStatus::Obtained;
    callback(std::nullopt);
  });
}

}  // namespace sdk

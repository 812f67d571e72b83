#pragma once
// The revenue path of a paid impression, shared by every ad format (the
// formats' paid handlers call these in their own documented order, around
// their ad event AdPaid):
//   SendMaxImpression   the standard Firebase event "ad_impression" of a MAX
//                       impression (ad_platform "AppLovin", ad_source the
//                       network, ad_unit_name, ad_format, value, currency
//                       "USD"), only while Firebase is usable
//   TrackAdmobRevenue,  the attribution wrapper's ad-revenue report
//   TrackMaxRevenue     (FirebaseManager::appsFlyerRevenue); with no wrapper
//                       installed the report is refused with its log line
// Main thread only.
#include "sdk/Networks.h"
#include "services/AnalyticsEnums.h"

namespace pkg {

void SendMaxImpression(const sdk::MaxAdInfo& info);
void TrackAdmobRevenue(const sdk::AdValue& value, AdFormats format);
void TrackMaxRevenue(const sdk::MaxAdInfo& info, AdFormats format);

}  // namespace pkg

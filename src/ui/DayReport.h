#pragma once
// The day report: the panel the HUD offers at every day change, with the
// finished day's figures and a chart of the last kChartDays days, and the
// tablet's Stats screen, with the same chart and the totals since the first
// day. One per gameplay scene (on the HUD root), reached through `instance`.
//
//  1. At the day change (StoreStats' onDayClosed) the panel shows the day
//     just closed. It never pauses the game nor hides any control: play goes
//     on around it.
//  2. One press of its close button (CloseReport) hides it and saves the day
//     as seen ("DayReportSeen", int, default 0).
//  3. At start, the last finished day's report is offered again when it was
//     never closed (the game was quit at midnight, say) and its figures are
//     in the save.
//  4. The Stats screen is filled at start and again at every day change.
// The widgets are scene settings; nothing is shown when they are missing.
#include <array>
#include <string>
#include <vector>

#include "engine/object/Event.h"
#include "engine/object/World.h"
#include "store/DayRecord.h"

namespace engine {
class Text;
}

namespace game {

class DayChart;
class StoreStats;

class DayReport : public engine::Component {
 public:
  static inline DayReport* instance = nullptr;
  static constexpr int kChartDays = 14;
  static constexpr std::string_view kSeenKey = "DayReportSeen";
  static constexpr std::size_t kLineCount = 6;

  DayReport();
  ~DayReport() override;

  // Scene settings.
  engine::GameObject* ReportPanel = nullptr;
  engine::Text* ReportTitle = nullptr;
  // The figure lines, kLineCount of each, top to bottom: a line's head (its
  // title and total) and its details beside it.
  std::vector<engine::Text*> ReportHeads;
  std::vector<engine::Text*> ReportDetails;
  DayChart* ReportChart = nullptr;
  engine::Text* StatsTitle = nullptr;  // the tablet's Stats screen
  std::vector<engine::Text*> StatsHeads;
  std::vector<engine::Text*> StatsDetails;
  DayChart* StatsChart = nullptr;

  void ShowReport(const DayRecord& day);
  void CloseReport();
  void RefreshStats();
  bool reportShown() const;
  int reportDay() const { return reportDay_; }  // the day on the panel (0: none yet)

  // The figure lines of a day (or of totals), top to bottom: customers
  // served, turned away, income, spending, cash, then progress. A head is
  // "Income 360"; its details name the parts that are not 0,
  // "Memberships 340 · Fees 20".
  struct Line {
    std::string head, details;
  };
  static std::array<Line, kLineCount> Lines(const DayRecord& day);

  void Start() override;
  void OnDestroy() override;

 private:
  void Listen();
  void StopListening();

  int reportDay_ = 0;
  engine::Ref<StoreStats> stats_;
  engine::ListenerId listener_ = 0;
};

}  // namespace game

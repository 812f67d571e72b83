// The day report (DayReport on the HUD root) and its two charts:
//
//   DayReportPanel   (hidden) on the main canvas, made by the HUD in its draw
//                    order: over the read-outs, under the purchase, pause and
//                    rename panels and the tablet, which may open over it
//     DayReportTitle, DayReportClose, DayReportLine0..5, DayReportChart
//   TabletStatsScreen   the tablet's Stats tab (Report, after the tablet):
//     StatsTitle, StatsChart, StatsLine0..5
// A chart (<prefix>Chart) holds its plot (<prefix>ChartPlot) with one slot
// per day: the income and spending bars, the customers' marker and the dots
// joining it to the next, the day's number under them; the scales' tops and
// zeros beside the plot's corners, the legend above the plot. Nothing of a
// chart takes the pointer.
#include <algorithm>
#include <array>
#include <string>

#include "engine/ui/UI.h"
#include "scenes/Bindings.h"
#include "scenes/HudLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/DayChart.h"
#include "ui/DayReport.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Vec2;
using UI = UiFactory;
namespace layout = hud_layout::day_report;

constexpr engine::Color kIncome{0.27f, 0.7f, 0.4f, 1};
constexpr engine::Color kSpending{0.86f, 0.36f, 0.26f, 1};
constexpr engine::Color kCustomers{0.45f, 0.7f, 1, 1};
constexpr engine::Color kPlotBack{1, 1, 1, 0.06f};
constexpr engine::Color kReportBack{0.08f, 0.09f, 0.11f, 1};  // opaque: nothing under it shows through
constexpr engine::Color kAxis{1, 1, 1, 0.5f};
constexpr std::size_t kJoinDots = 7;  // dots between two days' markers

// A widget of the chart: drawn, but never in the pointer's way.
template <class W>
W& Quiet(W& widget) {
  if (auto* image = widget.gameObject().template GetComponent<engine::Image>()) image->raycastTarget(false);
  return widget;
}

engine::Image& Dot(const std::string& name, engine::Transform& plot, engine::Color color) {
  return Quiet(UI::Panel(name, plot, Layout::At(anchor::BottomLeft, {0, 0}, {1, 1}), color));
}

// The chart's widgets and its DayChart, the plot's bottom-left corner at
// `corner` units from the parent's bottom-left corner.
DayChart& ChartWidgets(TrellwickContext& ctx, const std::string& prefix, engine::Transform& parent,
                       Vec2 corner, Vec2 plotSize) {
  engine::GameObject& box = ctx.Keep(UI::Box(prefix + "Chart", parent, Layout::Fill()));
  auto& chart = box.AddComponent<DayChart>();
  chart.plotSize = plotSize;
  engine::Image& plot = ctx.Keep(Quiet(UI::Panel(prefix + "ChartPlot", box.transform(),
                                                 {{0, 0}, {0, 0}, {0, 0}, corner, plotSize}, kPlotBack)));
  engine::Transform& p = plot.transform();
  Quiet(UI::Panel(prefix + "ChartBase", p, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 2}}, kAxis));

  chart.cashTop =
      &ctx.Keep(UI::Label(prefix + "ChartCashTop", p, Layout::At(anchor::TopLeft, {-102, 0}, {96, 34}), "",
                          24, engine::TextAnchor::MiddleRight, kIncome));
  chart.customersTop =
      &ctx.Keep(UI::Label(prefix + "ChartCustomersTop", p, Layout::At(anchor::TopRight, {102, 0}, {96, 34}),
                          "", 24, engine::TextAnchor::MiddleLeft, kCustomers));
  UI::Label(prefix + "ChartZero", p, Layout::At(anchor::BottomLeft, {-102, 0}, {96, 34}), "0", 24,
            engine::TextAnchor::MiddleRight, kAxis);
  UI::Label(prefix + "ChartCustomersZero", p, Layout::At(anchor::BottomRight, {102, 0}, {96, 34}), "0", 24,
            engine::TextAnchor::MiddleLeft, kAxis);

  struct Key {
    const char* name;
    const char* text;
    engine::Color color;
  };
  constexpr std::array kLegend{Key{"Income", "income", kIncome}, Key{"Spending", "spending", kSpending},
                               Key{"Customers", "customers", kCustomers}};
  float x = 0;
  const float keyStep = std::min(260.f, plotSize.x / static_cast<float>(kLegend.size()));
  for (const Key& k : kLegend) {
    Quiet(UI::Panel(prefix + "Legend" + k.name, p, Layout::At(anchor::TopLeft, {x, 34}, {22, 22}), k.color));
    UI::Label(prefix + "Legend" + k.name + "Label", p,
              Layout::At(anchor::TopLeft, {x + 30, 40}, {keyStep - 34, 34}), k.text, 24,
              engine::TextAnchor::MiddleLeft, k.color);
    x += keyStep;
  }

  engine::Text& empty = ctx.Keep(UI::Label(prefix + "ChartEmpty", p, Layout::Fill(20),
                                           "The chart starts with the first finished day", 26));
  empty.gameObject().SetActive(false);
  chart.empty = &empty.gameObject();

  const int days = DayReport::kChartDays;
  for (int i = 0; i < days; ++i) {
    const std::string n = std::to_string(i);
    DayChart::Slot s;
    s.income = &Dot(prefix + "IncomeBar" + n, p, kIncome);
    s.spending = &Dot(prefix + "SpendingBar" + n, p, kSpending);
    for (std::size_t k = 0; k < kJoinDots; ++k)
      s.joins.push_back(&Dot(prefix + "Join" + n + "_" + std::to_string(k), p, kCustomers));
    s.marker = &Dot(prefix + "CustomerMarker" + n, p, kCustomers);
    s.label = &UI::Label(prefix + "DayLabel" + n, p, Layout::At(anchor::BottomLeft, {0, 0}, {1, 1}), "", 20);
    chart.slots.push_back(std::move(s));
  }
  chart.Show({});
  return chart;
}

// The figure lines, from `top` units below the parent's top edge: heads at
// `left`, details beside them.
struct LineArt {
  float top, step, height, left, headWidth, detailWidth;
  int headFont, detailFont;
};
void FigureLines(TrellwickContext& ctx, const std::string& prefix, engine::Transform& parent,
                 const LineArt& a, std::vector<engine::Text*>& heads, std::vector<engine::Text*>& details) {
  heads.clear();
  details.clear();
  for (std::size_t i = 0; i < DayReport::kLineCount; ++i) {
    const float y = -(a.top + a.step * static_cast<float>(i));
    const std::string n = std::to_string(i);
    heads.push_back(&ctx.Keep(UI::Label(prefix + "Line" + n, parent,
                                        Layout::At(anchor::TopLeft, {a.left, y}, {a.headWidth, a.height}), "",
                                        a.headFont, engine::TextAnchor::MiddleLeft)));
    details.push_back(
        &ctx.Keep(UI::Label(prefix + "Details" + n, parent,
                            Layout::At(anchor::TopLeft, {a.left + a.headWidth, y}, {a.detailWidth, a.height}),
                            "", a.detailFont, engine::TextAnchor::MiddleLeft, {0.85f, 0.87f, 0.9f, 1})));
  }
}

}  // namespace

void DayReportHud(TrellwickContext& ctx) {
  auto& report = ctx.hudRoot->AddComponent<DayReport>();
  ctx.report = &report;
  engine::Image& panel =
      ctx.Keep(UI::Panel("DayReportPanel", ctx.mainCanvas->transform(),
                         Layout::At(anchor::Center, layout::kPanelOffset, layout::kPanelSize), kReportBack));
  panel.gameObject().SetActive(false);
  engine::Transform& p = panel.transform();
  report.ReportPanel = &panel.gameObject();
  report.ReportTitle = &ctx.Keep(
      UI::Label("DayReportTitle", p,
                Layout::At(anchor::Top, {0, -layout::Title.top}, {500, layout::Title.height}), "", 44));
  Bind(ctx.Keep(UI::Button("DayReportClose", p,
                           Layout::At(anchor::TopRight, {-20, -layout::Title.top}, layout::kCloseSize),
                           "Close", palette::Danger)),
       report, [](DayReport& r) { r.CloseReport(); });
  FigureLines(ctx, "DayReport", p,
              {layout::FirstLine.top, layout::kLineStep, layout::FirstLine.height, layout::kHeadLeft,
               layout::kHeadWidth, layout::kDetailWidth, layout::kLineFont, layout::kDetailFont},
              report.ReportHeads, report.ReportDetails);
  report.ReportChart = &ChartWidgets(ctx, "DayReport", p, layout::kPlotCorner, layout::kPlotSize);
}

void TrellwickBuilder::Report() {
  DayReport* report = ctx_.report;
  engine::GameObject* screen = ctx_.index->Find("TabletStatsScreen");
  if (!report || !screen) return;
  engine::Transform& s = screen->transform();
  report->StatsTitle = &ctx_.Keep(UI::Label(
      "StatsTitle", s,
      Layout::At(anchor::Top, {0, -layout::StatsTitle.top}, {1200, layout::StatsTitle.height}), "", 32));
  report->StatsChart = &ChartWidgets(ctx_, "Stats", s, layout::kStatsPlotCorner, layout::kStatsPlotSize);
  FigureLines(
      ctx_, "Stats", s,
      {layout::kStatsLinesTop, layout::kStatsLineStep, layout::kStatsLineStep - 1, 40,
       layout::kStatsHeadWidth, layout::kStatsDetailWidth, layout::kStatsLineFont, layout::kStatsDetailFont},
      report->StatsHeads, report->StatsDetails);
}

}  // namespace game::scenes

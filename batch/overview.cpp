#include "batch/overview.h"

#include <algorithm>

#include "batch/file_report.h"
#include "batch/overview_picture.h"
#include "batch/page_link.h"
#include "batch/prose.h"
#include "naldrix_drawing.h"
#include "system/console/console.h"
#include "system/files/folders.h"

namespace naldrix::batch {

namespace {

constexpr std::string_view kStyle = R"(
:root { color-scheme: light; font-family: system-ui, sans-serif; color: #2b2722; background: #faf8f4; }
body { margin: 1.5rem; }
h1 { font-size: 1.5rem; margin: 0 0 .3rem; }
.counts { margin: 0 0 1.2rem; color: #5c554b; }
h2 { font-size: 1.05rem; margin: 1.6rem 0 .6rem; padding-bottom: .2rem; border-bottom: 1px solid #d9d1c3; word-break: break-all; }
.designs { display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); gap: .8rem; }
.design { background: #fff; border: 1px solid #e2dbcf; border-radius: .5rem; padding: .6rem; content-visibility: auto; contain-intrinsic-size: auto 15rem auto 22rem; }
.design.refused, .design.unreadable, .design.not_started, .design.skipped { background: #fbf1ee; border-color: #e7c7bd; }
.design.warned { background: #fff8e6; border-color: #e3c27a; }
.warning { margin: .4rem 0 0; font-size: .85rem; color: #6b4500; }
h3 { font-size: .95rem; margin: .4rem 0; word-break: break-all; }
.picture { display: block; width: 100%; height: 12rem; }
.picture .hoop { fill: #f4f1ea; stroke: #b9a27d; stroke-width: 1.5px; vector-effect: non-scaling-stroke; }
.picture path { fill: none; stroke-linecap: round; stroke-linejoin: round; }
.no-picture { height: 12rem; display: flex; align-items: center; justify-content: center; color: #a0968a; font-size: 2.5rem; }
dl { display: grid; grid-template-columns: auto 1fr; gap: .1rem .6rem; margin: 0; font-size: .85rem; }
dt { color: #6f665a; }
dd { margin: 0; }
.swatch { display: inline-block; width: .8rem; height: .8rem; border: 1px solid #0003; border-radius: .2rem; margin-right: .15rem; vertical-align: -.1rem; }
.reason { margin: .4rem 0 0; font-size: .85rem; color: #8a2d17; }
a { color: #1d5b8c; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
@page { margin: 12mm; }
@media print {
  :root { background: none; }
  body { margin: 0; }
  .designs { grid-template-columns: repeat(3, 1fr); gap: 4mm; }
  .design { break-inside: avoid; content-visibility: visible; }
  h2 { break-after: avoid; }
  a { color: inherit; text-decoration: none; }
  .picture, .no-picture { height: 45mm; }
}
)";

std::string escaped(std::string_view text) {
  std::string html;
  for (const char c : text) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      default: html += c;
    }
  }
  return html;
}

// A term and its value, the value's text escaped, `markup` after it.
void add_fact(std::string& html, std::string_view term, std::string_view value, std::string_view markup = {}) {
  html += "<dt>";
  html += escaped(term);
  html += "</dt><dd>";
  html += escaped(value);
  html += markup;
  html += "</dd>";
}

// The color blocks' swatches, after their count.
std::string swatches(const DesignResult& result) {
  std::string html;
  if (!result.thread_indices.empty()) html += ' ';
  for (const int index : result.thread_indices) {
    const auto thread = thread_color_of(index);
    html += "<i class=\"swatch\" style=\"background:";
    html += thread_color_text(index);
    html += "\" title=\"";
    html += thread ? escaped(thread->name) : std::to_string(index);
    html += "\"></i>";
  }
  return html;
}

std::string_view outcome_class(Outcome outcome) {
  switch (outcome) {
    case Outcome::written: return "written";
    case Outcome::kept: return "kept";
    case Outcome::refused: return "refused";
    case Outcome::unreadable: return "unreadable";
    case Outcome::not_started: return "not_started";
    case Outcome::skipped: return "skipped";
  }
  return "not_started";
}

// A card links to its PES file where there is one: written, or kept.
bool has_pes_file(const DesignResult& result, bool dry_run) {
  return result.outcome == Outcome::kept || (result.outcome == Outcome::written && !dry_run);
}

}  // namespace

std::string overview_card(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                          const system::NativePath& page) {
  const bool warned = has_size_warning(result);
  std::string html = "<article class=\"design ";
  html += outcome_class(result.outcome);
  if (warned) html += " warned";
  html += "\">";
  html += result.picture.empty() ? "<div class=\"no-picture\">&#215;</div>" : result.picture;
  html += "<h3>";
  const std::string name = escaped(system::display_text(design.name));
  if (has_pes_file(result, dry_run)) {
    html += "<a href=\"";
    html += escaped(page_link(page, system::absolute_path(design.output)));
    html += "\">" + name + "</a>";
  } else {
    html += name;
  }
  html += "</h3><dl>";
  if (result.converted) {
    const ConversionFacts& facts = result.facts;
    add_fact(html, texts(Message::fact_hoop), hoop_text(texts, facts.hoop));
    add_fact(html, texts(warned ? Message::fact_size_header : Message::fact_size),
             size_text(texts, facts.sewn_width_01mm(), facts.sewn_height_01mm()));
    if (warned) {
      add_fact(html, texts(Message::fact_size_measured),
               size_text(texts, facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm()));
    }
    add_fact(html, texts(Message::fact_turned), texts(facts.turned ? Message::turned_yes : Message::turned_no));
    add_fact(html, texts(Message::fact_color_blocks), texts.number(facts.color_blocks), swatches(result));
    add_fact(html, texts(Message::fact_stitches), texts.number(facts.stitch_count));
  }
  html += "</dl>";
  const std::string outcome = outcome_label(texts, result.outcome, dry_run);
  if (warned) {
    html += "<p class=\"warning\">";
    html += escaped(texts(Message::batch_card_why,
                          {{"outcome", outcome_label(texts, result.outcome, dry_run, true)},
                           {"why", size_warning_text(texts, result.facts)}}));
    html += "</p>";
  }
  if (result.outcome != Outcome::written && result.outcome != Outcome::kept) {
    html += "<p class=\"reason\">";
    if (result.refusal != Refusal::none) {
      html += escaped(texts(Message::batch_card_why,
                            {{"outcome", outcome}, {"why", reason_text(texts, result.refusal, result.facts)}}));
    } else if (result.outcome == Outcome::skipped) {
      const std::string other = system::display_text(design.yields_to);
      html += escaped(texts(Message::batch_card_why,
                            {{"outcome", outcome},
                             {"why", texts(design.yield == Yield::same_file ? Message::batch_same_file_as
                                                                            : Message::batch_same_pes_file_as,
                                           {{"file", other}})}}));
    } else {
      html += escaped(outcome);
    }
    html += "</p>";
  }
  html += "</article>\n";
  return html;
}

namespace {

std::string counts_line(const Texts& texts, const RunReport& report) {
  const Tally tally = tally_of(report.results);
  const auto counted = [&texts, &report](std::size_t count, Outcome outcome, bool warned = false) {
    return texts(Message::batch_counted, {{"count", texts.number(count)},
                                          {"label", outcome_label(texts, outcome, report.dry_run, warned, count)}});
  };
  std::string counts;
  const Outcome shown[] = {Outcome::written,    Outcome::kept,        Outcome::refused,
                           Outcome::unreadable, Outcome::not_started, Outcome::skipped};
  for (const Outcome outcome : shown) {
    if (tally.count(outcome) == 0 && outcome != Outcome::written) continue;
    if (!counts.empty()) counts += ", ";
    const std::size_t count = tally.count(outcome) - (outcome == Outcome::written ? tally.written_with_warning : 0);
    counts += counted(count, outcome);
    if (outcome == Outcome::written && tally.written_with_warning > 0) {
      counts += ", " + counted(tally.written_with_warning, outcome, true);
    }
  }
  return escaped(texts(Message::batch_overview_counts,
                       {{"designs", texts.plural(Message::batch_designs, report.results.size())}, {"counts", counts}}));
}

}  // namespace

bool is_page_name(system::NativePathView page) { return has_extension(page, ".html") || has_extension(page, ".htm"); }

std::vector<system::FileIdentity> input_identities(const Collection& collection) {
  std::vector<system::FileIdentity> identities;
  for (const Design& design : collection.designs) {
    if (design.kind == system::PathKind::file) identities.push_back(design.identity);
  }
  std::sort(identities.begin(), identities.end());
  return identities;
}

std::string overview_head(const Texts& texts, const RunReport& report) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"";
  html += texts.code();
  html += "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += escaped(texts(Message::batch_overview_title));
  html += "</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<header><h1>";
  html += escaped(texts(Message::batch_overview_title));
  html += "</h1><p class=\"counts\">";
  html += counts_line(texts, report);
  html += "</p></header>\n<main>\n";
  return html;
}

std::string overview_section(const system::NativePath& folder) {
  std::string html = "<section class=\"folder\"><h2>";
  html += escaped(system::display_text(folder.empty() ? system::NativePath(1, '.') : folder));
  html += "</h2><div class=\"designs\">\n";
  return html;
}

}  // namespace naldrix::batch

#include "batch/overview.h"

#include <algorithm>

#include "batch/file_report.h"
#include "batch/machine_hoop.h"
#include "batch/overview_picture.h"
#include "batch/page_link.h"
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
h2 { font-size: 1.05rem; margin: 1.6rem 0 .6rem; padding-bottom: .2rem; border-bottom: 1px solid #d9d1c3; overflow-wrap: anywhere; }
.designs { display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); gap: .8rem; }
.design { background: #fff; border: 1px solid #e2dbcf; border-radius: .5rem; padding: .6rem; content-visibility: auto; contain-intrinsic-size: auto 15rem auto 22rem; }
.design.refused, .design.unreadable, .design.not_started, .design.skipped { background: #fbf1ee; border-color: #e7c7bd; }
.design.warned { background: #fff8e6; border-color: #e3c27a; }
.warning, .hoop-note { margin: .4rem 0 0; font-size: .85rem; color: #6b4500; }
.hoop-note { color: #7a2414; }
h3 { font-size: .95rem; margin: .4rem 0; overflow-wrap: anywhere; }
.picture { display: block; width: 100%; height: 12rem; }
.picture .hoop { fill: #f4f1ea; stroke: #b9a27d; stroke-width: 1.5px; vector-effect: non-scaling-stroke; }
.picture path { fill: none; stroke-linecap: round; stroke-linejoin: round; }
.no-picture { height: 12rem; display: flex; align-items: center; justify-content: center; color: #857a6d; font-size: 2.5rem; }
dl { margin: 0; font-size: .85rem; }
dl div { display: flex; flex-wrap: wrap; justify-content: space-between; column-gap: .6rem; }
dt { color: #6f665a; }
dd { margin: 0 0 0 auto; text-align: right; overflow-wrap: anywhere; }
dd.size { white-space: nowrap; }
.swatch { display: inline-block; width: .8rem; height: .8rem; border: 1px solid #0003; border-radius: .2rem; margin-left: .15rem; vertical-align: -.1rem; }
.reason { margin: .4rem 0 0; font-size: .85rem; color: #8a2d17; }
a { color: #1d5b8c; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
@page { size: A4; margin: 10mm; }
@media print {
  :root { background: none; font-size: 8pt; }
  body { margin: 0; }
  h1 { font-size: 12pt; }
  h2 { font-size: 9pt; margin: 2mm 0 1.5mm; break-after: avoid; }
  .designs { grid-template-columns: repeat(3, 1fr); gap: 2mm; }
  .design { break-inside: avoid; content-visibility: visible; padding: 1.5mm 2mm; }
  h3 { font-size: 8.5pt; margin: 1mm 0; }
  dl, .warning, .hoop-note, .reason { font-size: 7.5pt; }
  a { color: inherit; text-decoration: none; }
  .picture, .no-picture { height: 34mm; }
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

// A name as the overview shows it, isolated from the text around it.
std::string isolated(std::string_view name) { return "<bdi>" + escaped(name) + "</bdi>"; }

// A message, its own text escaped, filled with `arguments`, which are
// markup already.
std::string markup_of(const Texts& texts, Message message, std::initializer_list<texts::Argument> arguments) {
  return texts::filled(escaped(texts(message)), arguments);
}

// A fact of the card: its term and value (its text escaped, `markup` after
// it) on one line where they fit, the value on the next line where they do
// not; a value of class "size" is never broken.
void add_fact(std::string& html, std::string_view term, std::string_view value, std::string_view markup = {},
              std::string_view value_class = {}) {
  html += "<div><dt>";
  html += escaped(term);
  html += value_class.empty() ? "</dt><dd>" : "</dt><dd class=\"" + std::string(value_class) + "\">";
  html += escaped(value);
  html += markup;
  html += "</dd></div>";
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

// The picture, named: "Borduurbeeld van roos.pec".
std::string named_picture(const std::string& picture, const Texts& texts, const std::string& name) {
  constexpr std::string_view kOpening = "<svg ";
  if (!picture.starts_with(kOpening)) return picture;
  return std::string(kOpening) + "aria-label=\"" + escaped(texts(Message::batch_picture_of, {{"name", name}})) + "\" " +
         picture.substr(kOpening.size());
}

}  // namespace

std::string overview_card(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                          const system::NativePath& page, std::optional<HoopSize> machine_hoop) {
  const bool warned = has_size_warning(result);
  const bool larger_hoop = written_for_larger_hoop(result, machine_hoop);
  std::string html = "<article class=\"design ";
  html += outcome_class(result.outcome);
  if (warned) html += " warned";
  if (larger_hoop) html += " larger-hoop";
  html += "\">";
  const std::string shown_name = system::display_text(design.name);
  html += result.picture.empty() ? "<div class=\"no-picture\" aria-hidden=\"true\">&#215;</div>"
                                 : named_picture(result.picture, texts, shown_name);
  html += "<h3>";
  const std::string name = isolated(shown_name);
  if (has_pes_file(result, dry_run)) {
    html += "<a href=\"";
    html += escaped(page_link(page, system::absolute_path(design.output)));
    html += "\">" + name + "</a>";
  } else {
    html += name;
  }
  html += "</h3>";
  if (result.converted) {
    const ConversionFacts& facts = result.facts;
    html += "<dl>";
    add_fact(html, texts(Message::fact_hoop), hoop_text(texts, facts.hoop), {}, "size");
    add_fact(html, texts(warned ? Message::fact_size_header : Message::fact_size),
             size_text(texts, facts.sewn_width_01mm(), facts.sewn_height_01mm()), {}, "size");
    if (warned) {
      add_fact(html, texts(Message::fact_size_measured),
               size_text(texts, facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm()), {}, "size");
    }
    add_fact(html, texts(Message::fact_turned), texts(facts.turned ? Message::turned_yes : Message::turned_no));
    add_fact(html, texts(Message::fact_color_blocks), texts.number(facts.color_blocks), swatches(result));
    add_fact(html, texts(Message::fact_stitches), texts.number(facts.stitch_count));
    html += "</dl>";
  }
  if (larger_hoop) {
    html += "<p class=\"hoop-note\">";
    html += escaped(texts(Message::batch_card_why,
                          {{"outcome", larger_hoop_label(texts, dry_run)},
                           {"why", texts(Message::batch_needs_hoop, {{"hoop", hoop_text(texts, result.facts.hoop)}})}}));
    html += "</p>";
  }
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
      const std::string other = isolated(system::display_text(design.yields_to));
      const std::string why = markup_of(
          texts, design.yield == Yield::same_file ? Message::batch_same_file_as : Message::batch_same_pes_file_as,
          {{"file", other}});
      html += markup_of(texts, Message::batch_card_why, {{"outcome", escaped(outcome)}, {"why", why}});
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
  const Tally tally = tally_of(report.results, report.machine_hoop);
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
    const std::size_t apart = tally.written_with_warning + tally.written_for_larger_hoop;
    const std::size_t count = tally.count(outcome) - (outcome == Outcome::written ? apart : 0);
    counts += counted(count, outcome);
    if (outcome == Outcome::written && tally.written_with_warning > 0) {
      counts += ", " + counted(tally.written_with_warning, outcome, true);
    }
    if (outcome == Outcome::written && tally.written_for_larger_hoop > 0) {
      counts += ", " + texts(Message::batch_counted,
                             {{"count", texts.number(tally.written_for_larger_hoop)},
                              {"label", larger_hoop_label(texts, report.dry_run, tally.written_for_larger_hoop)}});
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
  html += isolated(system::display_text(folder_as_listed(folder)));
  html += "</h2><div class=\"designs\">\n";
  return html;
}

}  // namespace naldrix::batch

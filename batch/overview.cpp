#include "batch/overview.h"

#include <algorithm>

#include "batch/file_report.h"
#include "batch/design_picture.h"
#include "batch/machine_hoop.h"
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

// A name as the summary shows it, isolated from the text around it.
std::string isolated(const std::string& name) { return "<bdi>" + escaped(name) + "</bdi>"; }

// "222,5 &#215; 51,4 mm": a size in 0.1 mm.
std::string size_fact(std::uint32_t width_01mm, std::uint32_t height_01mm, const Texts& texts) {
  return tenths_text(width_01mm, texts.millimetres_decimal_mark) + " &#215; " +
         tenths_text(height_01mm, texts.millimetres_decimal_mark) + " mm";
}

// A fact of the card: its term and value on one line where they fit, the
// value on the next line where they do not.
void add_fact(std::string& html, std::string_view term, const std::string& value, std::string_view value_class = {}) {
  html += "<div><dt>";
  html += term;
  html += value_class.empty() ? "</dt><dd>" : "</dt><dd class=\"" + std::string(value_class) + "\">";
  html += value;
  html += "</dd></div>";
}

std::string swatches(const DesignResult& result, const Texts& texts) {
  std::string html = grouped_number(result.facts.color_blocks, texts);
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
  return std::string(kOpening) + "aria-label=\"" + escaped(std::string(texts.picture_of) + " " + name) + "\" " +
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
    add_fact(html, texts.hoop, std::to_string(facts.hoop.width_mm) + " &#215; " + std::to_string(facts.hoop.height_mm) + " mm",
             "size");
    add_fact(html, texts.size_as_sewn, size_fact(facts.sewn_width_01mm(), facts.sewn_height_01mm(), texts), "size");
    if (warned) {
      add_fact(html, texts.size_of_stitches,
               size_fact(facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm(), texts), "size");
    }
    add_fact(html, texts.turned, std::string(facts.turned ? texts.yes : texts.no));
    add_fact(html, texts.colors, swatches(result, texts));
    add_fact(html, texts.stitches, grouped_number(facts.stitch_count, texts));
    html += "</dl>";
  }
  if (larger_hoop) {
    html += "<p class=\"hoop-note\">";
    html += outcome_label(texts, result.outcome, dry_run);
    html += texts.for_larger_hoop;
    html += ": ";
    html += escaped(std::string(texts.needs_hoop) + ' ' + hoop_text(result.facts.hoop));
    html += "</p>";
  }
  if (warned) {
    html += "<p class=\"warning\">";
    html += outcome_label(texts, result.outcome, dry_run);
    html += texts.with_warning;
    html += ": ";
    html += escaped(texts.size_warning_text(result.facts));
    html += "</p>";
  }
  if (result.outcome != Outcome::written && result.outcome != Outcome::kept) {
    html += "<p class=\"reason\">";
    html += outcome_label(texts, result.outcome, dry_run);
    if (result.refusal != Refusal::none) {
      html += ": ";
      html += escaped(texts.reason_text(result.refusal));
    } else if (result.outcome == Outcome::skipped) {
      html += ": ";
      html += design.yield == Yield::same_file ? texts.same_file_as : texts.same_pes_file_as;
      html += ' ';
      html += isolated(system::display_text(design.yields_to));
    }
    html += "</p>";
  }
  html += "</article>\n";
  return html;
}

namespace {

std::string counts_line(const Texts& texts, const RunReport& report) {
  const Tally tally = tally_of(report.results, report.machine_hoop);
  const std::size_t designs = report.results.size();
  std::string line = grouped_number(designs, texts) + " " + std::string(designs == 1 ? texts.design_one : texts.design_many) + ": ";
  const Outcome shown[] = {Outcome::written,    Outcome::kept,        Outcome::refused,
                           Outcome::unreadable, Outcome::not_started, Outcome::skipped};
  bool first = true;
  for (const Outcome outcome : shown) {
    if (tally.count(outcome) == 0 && outcome != Outcome::written) continue;
    if (!first) line += ", ";
    first = false;
    const std::size_t apart = tally.written_with_warning + tally.written_for_larger_hoop;
    const std::size_t count = tally.count(outcome) - (outcome == Outcome::written ? apart : 0);
    const std::string label(outcome_label(texts, outcome, report.dry_run));
    line += grouped_number(count, texts) + " " + label;
    if (outcome == Outcome::written && tally.written_with_warning > 0) {
      line += ", " + grouped_number(tally.written_with_warning, texts) + " " + label + std::string(texts.with_warning);
    }
    if (outcome == Outcome::written && tally.written_for_larger_hoop > 0) {
      line += ", " + grouped_number(tally.written_for_larger_hoop, texts) + " " + label + std::string(texts.for_larger_hoop);
    }
  }
  return escaped(line);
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
  const bool dutch = texts.millimetres_decimal_mark == ",";
  std::string html = "<!DOCTYPE html>\n<html lang=\"";
  html += dutch ? "nl" : "en";
  html += "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += texts.page_title;
  html += "</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<header><h1>";
  html += texts.page_title;
  html += "</h1><p class=\"counts\">";
  html += counts_line(texts, report);
  html += "</p></header>\n<main>\n";
  return html;
}

std::string overview_section(const system::NativePath& folder) {
  std::string html = "<section class=\"folder\"><h2>";
  html += isolated(system::display_text(folder.empty() ? system::NativePath(1, '.') : folder));
  html += "</h2><div class=\"designs\">\n";
  return html;
}

}  // namespace naldrix::batch

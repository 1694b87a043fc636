#include "batch/batch_program.h"

#include <algorithm>
#include <optional>

#include "batch/file_report.h"
#include "batch/find_designs.h"
#include "batch/machine_hoop.h"
#include "batch/options.h"
#include "batch/overview.h"
#include "batch/overview_cards.h"
#include "batch/prose.h"
#include "batch/progress.h"
#include "batch/run_times.h"
#include "batch/summary.h"
#include "batch/texts.h"
#include "batch/work_queue.h"
#include "system/console/command_line.h"
#include "system/console/console.h"
#include "system/files/files.h"
#include "system/files/folders.h"
#include "system/processes/interrupt.h"
#include "system/processes/processes.h"

namespace naldrix::batch {

namespace {

// On Windows a console of its own closes with the program, and so does a
// terminal opened for the run where --wait-for-enter asks: the user gets to
// read it first.
int finish(const Texts& texts, const Options& options, int status) {
  if (options.wait_for_enter || system::console_is_own()) system::wait_for_enter(texts(Message::press_enter));
  return status;
}

// The usage, the hoops that --hoop takes in it.
std::string usage(const Texts& texts) { return texts(Message::batch_usage, {{"hoops", machine_hoops_text(texts)}}); }

int command_line_error(const Texts& texts, const ParsedCommandLine& parsed) {
  const std::string error = texts(
      *parsed.error, {{"option", parsed.subject}, {"value", parsed.subject}, {"hoops", machine_hoops_text(texts)}});
  std::string message = texts(Message::batch_error, {{"error", error}});
  message += "\n\n";
  message += usage(texts);
  system::write_error_output(message);
  return kExitCommandLine;
}

// An overview that would not be a page, or would take an input's place,
// is refused before anything is written.
int overview_error(const Texts& texts, std::string_view why, const system::NativePath& page) {
  std::string message = texts(
      Message::batch_error, {{"error", texts(Message::batch_about_file, {{"problem", why}, {"file", system::display_text(page)}})}});
  message += '\n';
  system::write_error_output(message);
  return kExitCommandLine;
}

// "naldrix-batch: overzicht NIET geschreven: PAGE: reason".
int overview_refused(const Texts& texts, const system::NativePath& page, Refusal refusal) {
  const std::string line = texts(Message::batch_overview_failed, {{"file", system::display_text(page)}});
  std::string message =
      texts(Message::batch_error, {{"error", line + " " + std::string(overview_reason_text(texts, refusal))}});
  message += '\n';
  system::write_error_output(message);
  return kExitCommandLine;
}

// Compares by file identity first, which also finds an input that the page's path reaches under
// another name. The binary search relies on input_identities giving a sorted list. The comparison
// of paths covers a page for which no identity could be had.
bool is_an_input(const Collection& collection, const system::NativePath& page) {
  const auto identity = system::identity_of(page);
  const std::vector<system::FileIdentity> inputs = input_identities(collection);
  if (identity && std::binary_search(inputs.begin(), inputs.end(), *identity)) return true;
  return std::any_of(collection.designs.begin(), collection.designs.end(),
                     [&page](const Design& design) { return design.input == page; });
}

// Removes the temporary files that a killed run left, each looked at once
// more just before; a dry run only counts them.
std::size_t remove_stale_files(const Collection& collection, bool dry_run) {
  // The count of a dry run is of files found, so it can be higher than what a real run manages to
  // remove.
  if (dry_run) return collection.stale_temporary_files.size();
  std::size_t removed = 0;
  for (const system::NativePath& file : collection.stale_temporary_files) {
    // The look at the file has to come first: the removal is tried only when it passes, and only a
    // removal that succeeds is counted.
    if (system::is_own_regular_file(file) && system::remove_file(file)) ++removed;
  }
  return removed;
}

// The names that the run gave new files, made to last: each folder it
// wrote into flushed once, at the end, on the worker threads at once.
// Every file's data was flushed before it took its name.
void flush_written_folders(const Collection& collection, const std::vector<DesignResult>& results,
                           WorkerThreads& workers) {
  std::vector<const system::NativePath*> folders;  // the designs come folder by folder
  for (std::size_t i = 0; i < results.size(); ++i) {
    const system::NativePath& folder = collection.designs[i].folder;
    if (results[i].outcome == Outcome::written && (folders.empty() || *folders.back() != folder)) folders.push_back(&folder);
  }
  workers.run_in_pieces(folders.size(), 1, [&](std::size_t folder, std::size_t) {
    system::flush_folder(folder_as_listed(*folders[folder]));
  });
}

std::string overview_line(const Texts& texts, const system::NativePath& page, Refusal refusal, std::size_t width) {
  const std::string line = texts(refusal == Refusal::none ? Message::batch_overview_written : Message::batch_overview_failed,
                                 {{"file", system::display_text(page)}});
  if (refusal == Refusal::none) return line + '\n';
  return laid_out(line, overview_reason_text(texts, refusal), 4, width);
}

int run(const Texts& texts, const Options& options, RunTimes& times) {
  system::catch_interrupts();
  const system::NativePath page = options.overview ? system::path_as_opened(*options.overview) : system::NativePath();
  if (options.overview && !is_page_name(page)) return overview_error(texts, texts(Message::batch_overview_not_html), page);
  WorkerThreads workers(options.jobs > 0 ? options.jobs : system::processor_count());
  Collection collection = find_designs(options.inputs, page, workers);
  if (options.overview && is_an_input(collection, page)) return overview_error(texts, texts(Message::batch_overview_replaces_input), page);
  // A page that cannot take its place (a folder there, a protected file) is
  // refused before any design is converted.
  if (options.overview) {
    if (const Refusal refusal = system::check_replacing(page, {}); refusal != Refusal::none) {
      return overview_refused(texts, page, refusal);
    }
  }
  times.step_done("search");
  const std::size_t stale_files_removed = remove_stale_files(collection, options.dry_run);

  const ConvertSettings settings{options.keep_existing, options.dry_run, options.overview.has_value()};
  Progress progress(texts, system::output_is_terminal(), options.dry_run, collection.designs);
  // The overview's cards are made as the designs are done.
  std::optional<OverviewCards> cards;
  std::optional<BothObservers> progress_and_cards;
  if (options.overview) {
    cards.emplace(texts, collection.designs, options.dry_run, page, options.machine_hoop);
    cards->open();
    progress_and_cards.emplace(progress, *cards);
  }
  WorkObserver& observer = progress_and_cards ? static_cast<WorkObserver&>(*progress_and_cards) : progress;
  FullDisks full_disks;
  times.step_done("preparation");
  const std::vector<DesignResult> results = convert_all(collection.designs, settings, workers, observer, full_disks);
  progress.close();
  times.step_done("conversion");
  if (!options.dry_run) flush_written_folders(collection, results, workers);
  times.step_done("folders flushed");

  RunReport report{collection, results, options.dry_run, system::interrupted(), stale_files_removed,
                   full_disks.found_at(), options.machine_hoop};
  const std::size_t width = system::terminal_width();
  system::write_output('\n' + summary_text(texts, report, width));
  int status = exit_status(report);
  times.step_done("summary");
  if (options.overview) {
    const Refusal refusal = cards->write(report);
    system::write_output('\n' + overview_line(texts, page, refusal, width));
    if (refusal != Refusal::none) status = kExitSomeFailed;
    times.step_done("overview");
  }
  leave_designs_to_the_end(collection);
  return status;
}

// The run, and where asked how long each step took.
int timed_run(const Texts& texts, const Options& options) {
  RunTimes times;
  const int status = run(texts, options, times);
  times.step_done("end");
  if (RunTimes::wanted()) system::write_error_output(times.text());
  return status;
}

}  // namespace

int run_batch(int argc, char** argv) {
  const Texts& texts = users_texts();
  const ParsedCommandLine parsed = parse_command_line(system::command_line_arguments(argc, argv));
  if (parsed.options.help && !parsed.error) {
    system::write_output(usage(texts));
    return finish(texts, parsed.options, kExitAllDone);
  }
  if (parsed.error) return finish(texts, parsed.options, command_line_error(texts, parsed));
  return finish(texts, parsed.options, timed_run(texts, parsed.options));
}

}  // namespace naldrix::batch

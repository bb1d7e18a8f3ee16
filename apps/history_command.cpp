/*
 * Offers --history as an extra option and answers it with a plain listing. The folder comes from
 * the environment and the entries from the platform's history, in the order it gives them.
 */
#include "apps/history_command.h"

#include "platform/picture_history.h"

namespace dravik13::apps {

namespace {
constexpr int kUsage = 2;
}

std::vector<Option> WithHistoryOption(const std::vector<Option>& options) {
  std::vector<Option> all = options;
  all.push_back({0, "history", "", "list the pictures q replaced in temp.gfx, newest first"});
  return all;
}

int ListReplacedPictures(const ProgramInfo& program, const ParsedCommandLine& line,
                         std::ostream& out, std::ostream& errors) {
  // Only the number of options is tested, not which one it is, so the caller must already know
  // that --history was given.
  if (line.options.size() != 1 || !line.operands.empty()) {
    Complain(program, "--history takes nothing else", errors);
    return kUsage;
  }
  const std::filesystem::path folder = platform::HistoryFolderFromEnvironment();
  if (folder.empty()) {
    Complain(program, "no history folder: neither XDG_STATE_HOME nor HOME is set", errors);
    return 1;
  }
  const std::vector<platform::HistoryEntry> entries = platform::ListHistory(folder, ".gfx");
  // An empty history is an answer, not a failure: it goes to `out` with status 0.
  if (entries.empty()) out << "No replaced pictures are kept in " << folder.string() << '\n';
  for (const platform::HistoryEntry& entry : entries)
    out << entry.file.string() << "  from "
        << (entry.from.empty() ? std::string("an unknown folder") : entry.from.string()) << '\n';
  return 0;
}

}  // namespace dravik13::apps

/*
 * Judges how an engine behaved as a guest in its process, from the record kept of that process
 * after it ended. Nothing here calls the engine: AddProcessChecks turns one ChildRecord into rows
 * on time limits, unexpected endings, child processes, fault handlers and the two output streams.
 * Each row has a function that starts from Row and fills in figure and advice, changing the
 * verdict only for a failure or a skip. The rows read the same record, so a timeout that fails the
 * first row makes the second a skip.
 */
#include "tools/vxa-engine-check/ProcessChecks.h"

#include <algorithm>

#include "tools/vxa-engine-check/FigureText.h"

namespace vxa::enginecheck {
namespace {

// Keeps one long line of engine output from filling the advice; it is also what FirstLine cuts at
// when the text has no line break.
constexpr size_t kQuotedBytes = 120;

std::string Place(const CallPlace& place) {
  return place.call + " (" + place.where + ", check " + place.checkId + ")";
}

// The first line of |text|, short, with control characters shown as "?".
std::string FirstLine(const std::string& text) {
  // Without a line break find gives npos, the largest size_t, and the minimum falls back to
  // kQuotedBytes.
  std::string line = text.substr(0, std::min(text.find('\n'), kQuotedBytes));
  // Dropped before the loop, which would otherwise show the end of a CR LF line as "?".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& c : line) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 0x20 and turn UTF-8 text into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return "\"" + line + "\"";
}

// An unfinished last line counts too: "a\nb" and "a\nb\n" both give 2. |bytes| is the amount
// written, so output of which no text is at hand still counts as one line.
size_t LineCount(const std::string& text, uint64_t bytes) {
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  return lines + (bytes > 0 && (text.empty() || text.back() != '\n') ? 1 : 0);
}

// What an ending the checker did not ask for most likely was.
std::string Meaning(const ChildEnd& end) {
#if defined(_WIN32)
  if (end.exitedNormally) return end.description + ", as exit(), _exit() or TerminateProcess give";
#else
  if (end.exitedNormally) return end.description + ", as exit() or _exit() give";
#endif
  // The signal is recognised by its name inside the description, so the wording of ChildEnd's
  // description and these searches belong together. Other endings are passed on as they are.
  const std::string& text = end.description;
  if (text.find("SIGABRT") != std::string::npos) return text + ", as abort() gives";
  if (text.find("SIGSEGV") != std::string::npos || text.find("SIGBUS") != std::string::npos)
    return text + ": a stack overflow, or a fault where the checker could not catch it";
  return text;
}

// Returns the earliest entry of that kind in the record, or null. The pointer leads into |record|
// and is good only while its list of changes stays as it is.
const FoundChange* FirstChange(const ChildRecord& record, ProcessFinding finding) {
  for (const FoundChange& change : record.changes) {
    if (change.finding == finding) return &change;
  }
  return nullptr;
}

// Who waits while |call| runs in the library.
std::string WhoWaits(const std::string& call) {
  // Matches the call names as the record spells them. A name not listed falls through to the last
  // answer, so a new call made during frames needs a line here.
  if (call == "Process") return "the host's frame waits for it";
  if (call == "Start" || call == "Stop" || call == "SetBackground")
    return "the library makes it under the lock every frame takes";
  return "the host's createSolution or deleteSolution waits for it";
}

// Leaves the verdict at its default, which the passing rows below rely on: they set only figure
// and advice.
CheckResult Row(const std::string& engine, const char* id, std::string title) {
  CheckResult result;
  result.engine = engine;
  result.id = id;
  result.title = std::move(title);
  return result;
}

// Fails on a timeout, skips when no call was made, and otherwise passes with the longest call as
// its figure.
CheckResult ReturnsRow(const ChildRecord& record, const std::string& engine) {
  const std::string limit = std::to_string(record.timeLimitSeconds) + " s";
  CheckResult result = Row(engine, "process.returns", "Every call returns within " + limit);
  if (record.timedOut) {
    result.verdict = Verdict::kFail;
    result.figure = "over " + limit;
    const std::string ended = " The checker ended the process; the checks after it did not run.";
    // A timeout has two forms. Inside a call, that call is to blame and the time limit applies;
    // between calls the process fell silent for idleLimitSeconds, and the advice can only say what
    // came before.
    if (record.inCall) {
      result.advice = Place(record.lastCall) + " never returned within " + limit +
                      ": every call must return soon, " + WhoWaits(record.lastCall.call) + "." +
                      ended;
    } else {
      result.advice = "Nothing came for " + std::to_string(record.idleLimitSeconds) + " s " +
                      (record.anyCall ? "after " + Place(record.lastCall) + " returned"
                                      : std::string("before the first call")) +
                      ", while only the checker's own work runs: a thread of the engine may "
                      "hold the process." +
                      ended;
    }
    return result;
  }
  // Without a call there is no longest one to report.
  if (!record.anyCall) {
    result.verdict = Verdict::kSkip;
    result.advice = "No call was made.";
    return result;
  }
  result.figure = "longest " + Milliseconds(record.longestMilliseconds);
  result.advice = "The longest call was " + record.longestCall + ".";
  return result;
}

// Passes only if the checks were finished and the process then exited with status 0. Otherwise the
// advice narrows down when it ended, from what the record says about the last call.
CheckResult StaysRow(const ChildRecord& record, const std::string& engine) {
  CheckResult result = Row(engine, "process.stays", "The engine never ends the process");
  // This ending was the checker's own doing and says nothing about the engine; ReturnsRow already
  // fails for it.
  if (record.timedOut) {
    result.verdict = Verdict::kSkip;
    result.advice = "The checker ended the process at the time limit.";
    return result;
  }
  // Status 0 alone is not enough: an engine that calls exit(0) in the middle of a check ends
  // normally, but |finished| is still false and the row fails.
  const bool clean = record.end.exitedNormally && record.end.status == 0;
  if (record.finished && clean) {
    result.figure = "ended by the checker";
    result.advice = "The process ended only when every check was done.";
    return result;
  }
  result.verdict = Verdict::kFail;
  result.figure = record.end.description;
  const std::string rule =
      " An engine never ends its host: report trouble by its return values and its log, "
      "never by exit, abort or a signal.";
  // The order of these branches matters: |anyCall| also holds during a call and after the last
  // check, so the narrower cases have to be asked first.
  if (record.finished) {
    result.advice = "After every check the process ended with " + Meaning(record.end) +
                    ": in the engine's static destructors or an atexit handler." + rule;
  } else if (record.inCall) {
    result.advice = Place(record.lastCall) + " ended the process: " + Meaning(record.end) +
                    ". The checks after it did not run." + rule;
  } else if (record.anyCall) {
    result.advice = "The process ended (" + Meaning(record.end) + ") after " +
                    Place(record.lastCall) +
                    " had returned: on a thread of the engine, or in unloading it." + rule;
  } else {
    result.advice = "The process ended (" + Meaning(record.end) +
                    ") before any call: while the library was loaded." + rule;
  }
  if (record.channelBroken) result.advice += " Its messages to the checker were garbled.";
  // Added to whichever explanation was chosen above. It is left out once the checks had finished,
  // when a closed channel no longer cut anything short.
  if (record.channelClosedFirst && !record.finished) {
    result.advice +=
        " Its channel to the checker closed before it ended: the engine closed a descriptor or "
        "handle it had not opened.";
  }
  return result;
}

// Makes a row for something that must not change in the process. |what| goes on from the name of
// the place, as in "Start (...) started a process", so it begins with a verb in the past tense.
// Only the first such change is named, even if there were more.
CheckResult ChangeRow(const ChildRecord& record, const std::string& engine, const char* id,
                      const char* title, ProcessFinding finding, const std::string& what,
                      const std::string& passText) {
  CheckResult result = Row(engine, id, title);
  const FoundChange* change = FirstChange(record, finding);
  if (change == nullptr) {
    result.figure = "none";
    result.advice = passText;
    return result;
  }
  result.verdict = Verdict::kFail;
  result.figure = change->place.call;
  result.advice = Place(change->place) + " " + what;
  return result;
}

// Two separate problems share this row: bytes printed, and stdout closed or replaced. Either one
// fails it, so an engine that prints nothing but closes stdout gets the figure "0 bytes, closed".
CheckResult OutputRow(const ChildRecord& record, const std::string& engine) {
  CheckResult result = Row(engine, "output.stdout", "stdout is left to the host");
  const FoundChange* change = FirstChange(record, ProcessFinding::kOutputChanged);
  std::string problems;
  if (record.outputBytes > 0) {
    problems = "The engine printed " + std::to_string(record.outputBytes) +
               " bytes on stdout, first " + FirstLine(record.output);
  }
  if (change != nullptr) {
    // The pieces carry no full stop, because the advice below goes on with one.
    problems +=
        (problems.empty() ? "" : "; ") + Place(change->place) + " closed or replaced stdout";
  }
  if (problems.empty()) {
    result.figure = "0 bytes";
    result.advice = "Nothing printed on stdout, which stayed open.";
    return result;
  }
  result.verdict = Verdict::kFail;
  result.figure = std::to_string(record.outputBytes) + " bytes" + (change ? ", closed" : "");
  result.advice = problems +
                  ". A host may use its stdout for its own data (a pipe of frames): log to "
                  "stderr, and leave the descriptors alone.";
  return result;
}

// For information only: the verdict stays at its default however much was written, since stderr is
// where OutputRow sends an engine's log.
CheckResult ErrorsRow(const ChildRecord& record, const std::string& engine) {
  CheckResult result = Row(engine, "output.stderr", "What the engine wrote on stderr");
  if (record.errorBytes == 0) {
    result.figure = "nothing";
    result.advice = "Nothing written on stderr.";
    return result;
  }
  // The count comes from the text at hand, while errorBytes only decides whether anything was
  // written at all.
  const size_t lines = LineCount(record.errors, record.errorBytes);
  result.figure = std::to_string(lines) + (lines == 1 ? " line" : " lines");
  result.advice = "First: " + FirstLine(record.errors) + ".";
  return result;
}

}  // namespace

// Appends to |results| and leaves the rows already there alone. A process that did not start gives
// a single failing row under the id "process.stays", since the rest of the record would then
// describe nothing.
void AddProcessChecks(const ChildRecord& record, const std::string& engine, CheckResults* results) {
  if (!record.started) {
    CheckResult result = Row(engine, "process.stays", "The engine's process starts");
    result.verdict = Verdict::kFail;
    result.figure = "not started";
    result.advice = record.startError + ".";
    results->push_back(result);
    return;
  }
  results->push_back(ReturnsRow(record, engine));
  results->push_back(StaysRow(record, engine));
#if !defined(_WIN32)
  // Left out on Windows, so the number of rows differs between platforms. The handler row below
  // exists on both, under one id, and only its wording changes.
  results->push_back(ChangeRow(
      record, engine, "process.children", "The engine starts no process",
      ProcessFinding::kStartedProcess,
      "started a process: a fork copies the host whole, its threads' locks held; start none.",
      "No process was started."));
  const char* handlers = "put its own SIGSEGV or SIGBUS handler in place of the host's";
#else
  const char* handlers = "put its own unhandled exception filter in place of the host's";
#endif
  results->push_back(
      ChangeRow(record, engine, "process.handlers", "The process's fault handlers stay in place",
                ProcessFinding::kFaultHandlerReplaced,
                std::string(handlers) + ": the host's crash handling is the host's; leave it.",
                "The fault handlers stayed as the checker set them."));
  results->push_back(OutputRow(record, engine));
  results->push_back(ErrorsRow(record, engine));
}

}  // namespace vxa::enginecheck

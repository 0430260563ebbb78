/*
 * Writes the results of all engine runs as one self-contained HTML page. WriteHtmlReport streams
 * the head, the summary and then a section for each run; styles are embedded and pictures go in as
 * Base64 PNG data. The first failing result is found by address and ties the link in the summary
 * to its row in a table, so the runs must stay unchanged while the page is written. Text from
 * results, paths and the command line passes through Escaped on its way into the page.
 */
#include "tools/vxa-engine-check/HtmlReport.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "toolkit/pictures/Png.h"

namespace vxa::enginecheck {
namespace {

constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin-bottom:1.5em}"
    "td,th{border:1px solid #ccc;padding:4px 8px;text-align:left;vertical-align:top}"
    "th{background:#eee}.pass{background:#d9f2d9}.warn{background:#fff0c2}"
    ".fail{background:#f8d0d0}.skip{background:#e8e8e8}"
    ".verdict{font-size:1.3em;padding:6px 10px;display:inline-block}"
    ".strip{display:flex;flex-wrap:wrap;gap:12px}.strip figure{margin:0}"
    ".strip img{display:block;margin-bottom:4px}figcaption{font-size:small;color:#555}";

// Works character by character, so the & of an entity just added is not escaped again. Bytes of
// UTF-8 sequences pass unchanged, which fits the charset the page declares.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string PngImage(const simulator::RgbImage& picture, const char* alt) {
  return "<img alt=\"" + std::string(alt) + "\" width=\"" + std::to_string(picture.width) +
         "\" height=\"" + std::to_string(picture.height) + "\" src=\"data:image/png;base64," +
         Base64(simulator::EncodePng(picture)) + "\">";
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  // The two platforms take the arguments in opposite order. Both fill a local struct rather than
  // the shared one of std::gmtime.
  std::tm parts{};
#if defined(_WIN32)
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  // The formatted text takes 23 characters and its terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

std::string FileFacts(const std::string& path) {
  std::error_code failure;
  const std::filesystem::path file = std::filesystem::u8path(path);
  const std::string absolute = std::filesystem::absolute(file, failure).u8string();
  // For a missing file this sets failure, and the page then shows the path as it was given with
  // "(not found)" in place of a size.
  const uintmax_t bytes = std::filesystem::file_size(file, failure);
  return Escaped(failure ? path : absolute) +
         (failure ? " (not found)" : " (" + std::to_string(bytes) + " bytes)");
}

// Returns a pointer into |runs|, or null when nothing failed. The order is that of the runs and,
// within each, of its results.
const CheckResult* FirstFailure(const std::vector<EngineRun>& runs) {
  for (const EngineRun& run : runs) {
    for (const CheckResult& result : run.results) {
      if (result.verdict == Verdict::kFail) return &result;
    }
  }
  return nullptr;
}

void WriteSummary(std::ofstream& page, const Options& options, const std::vector<EngineRun>& runs) {
  const VerdictCounts counts = CountVerdicts(runs);
  // Only a failure turns the overall verdict; warnings and skipped checks still show as passed,
  // with their numbers in the totals beside it.
  const CheckResult* failure = FirstFailure(runs);
  page << "<p><span class=\"verdict " << (failure ? "fail\">failed" : "pass\">passed") << "</span> "
       << CountsText(counts) << "</p>\n";
  if (failure != nullptr) {
    page << "<p>First failure: <a href=\"#first-failure\">" << Escaped(failure->engine) << ": "
         << Escaped(failure->title) << "</a></p>\n";
  }
  std::string command = "vxa-engine-check";
  for (const std::string& word : options.given) command += " " + word;
  page << "<table><tr><th>tool</th><td>vxa-engine-check " << VXA_ENGINE_CHECK_VERSION
       << "</td></tr>\n<tr><th>date</th><td>" << UtcNow()
       << "</td></tr>\n<tr><th>command</th><td><code>" << Escaped(command) << "</code></td></tr>\n";
  for (const EngineRun& run : runs) {
    page << "<tr><th>" << KindName(run.kind) << " engine</th><td>" << FileFacts(run.path)
         << "</td></tr>\n";
  }
  page << "</table>\n";
}

void WriteRun(std::ofstream& page, const EngineRun& run, const CheckResult* firstFailure) {
  page << "<h2>" << KindName(run.kind) << " engine: " << Escaped(run.path) << "</h2>\n";
  page << "<table><tr><th>check</th><th>verdict</th><th>figure</th><th>what to change / what was "
          "seen</th></tr>\n";
  for (const CheckResult& result : run.results) {
    // The name is also the cell's CSS class, so a changed verdict name needs its rule in kStyle
    // changed too.
    const char* verdict = VerdictName(result.verdict);
    // Compares addresses, not contents: two engines can fail the same check, yet the anchor must
    // occur once on the page.
    page << (&result == firstFailure ? "<tr id=\"first-failure\">" : "<tr>") << "<td>"
         << Escaped(result.title) << "<br><small>" << Escaped(result.id)
         << "</small></td><td class=\"" << verdict << "\">" << verdict << "</td><td>"
         << Escaped(result.figure) << "</td><td>" << Escaped(result.advice) << "</td></tr>\n";
  }
  page << "</table>\n";
  if (run.strip.empty()) return;
  page << "<p>The simulator's clip through the engine: input with the host's face boxes (cyan), "
          "output with the boxes the host gets back (yellow).</p>\n<div class=\"strip\">\n";
  for (size_t i = 0; i < run.strip.size(); ++i) {
    page << "<figure>" << PngImage(run.strip[i].input, "input")
         << PngImage(run.strip[i].output, "output") << "<figcaption>frame " << i + 1
         << ": input, output</figcaption></figure>\n";
  }
  page << "</div>\n";
}

}  // namespace

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Every started group of three bytes gives four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs up to three bytes into 24 bits, with zeros for absent ones, and reads them as four
    // 6-bit digits. The bytes 77, 97, 110 give "TWFu"; 77 alone gives digits 19 and 16 and two
    // pads, "TQ==".
    const uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    text += kDigits[chunk >> 18 & 63];
    text += kDigits[chunk >> 12 & 63];
    text += i + 1 < bytes.size() ? kDigits[chunk >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
  }
  return text;
}

bool WriteHtmlReport(const std::string& path, const Options& options,
                     const std::vector<EngineRun>& runs) {
  std::ofstream page(std::filesystem::u8path(path), std::ios::binary);
  page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Engine check</title><style>"
       << kStyle << "</style></head><body>\n<h1>Engine check</h1>\n";
  WriteSummary(page, options, runs);
  const CheckResult* firstFailure = FirstFailure(runs);
  for (const EngineRun& run : runs) WriteRun(page, run, firstFailure);
  page << "</body></html>\n";
  // Closing flushes the buffer, so the test below also sees errors in the last write. A file that
  // could not be opened has failed since the start, and the writes in between did nothing.
  page.close();
  return !page.fail();
}

}  // namespace vxa::enginecheck

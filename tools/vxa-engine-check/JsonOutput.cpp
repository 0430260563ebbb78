/*
 * Writes the results of all engine runs as one JSON document and counts the failures on the way.
 * WriteJson streams engines and checks straight to the file, passing each text through JsonString;
 * the total comes last because it is known only after the loops.
 */
#include "tools/vxa-engine-check/JsonOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vxa::enginecheck {

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

bool WriteJson(const std::string& path, const std::vector<EngineRun>& runs) {
  std::ofstream file(std::filesystem::u8path(path), std::ios::binary);
  int failed = 0;
  file << "{\n  \"engines\": [";
  for (size_t e = 0; e < runs.size(); ++e) {
    const EngineRun& run = runs[e];
    file << (e == 0 ? "\n" : ",\n") << "    {\"kind\": " << JsonString(KindName(run.kind))
         << ", \"file\": " << JsonString(run.path) << ", \"checks\": [";
    // One check a line, so that a line-based tool can read them too.
    for (size_t c = 0; c < run.results.size(); ++c) {
      const CheckResult& result = run.results[c];
      // Adds 1 for a failed check and 0 for any other verdict.
      failed += result.verdict == Verdict::kFail;
      file << (c == 0 ? "\n" : ",\n") << "      {\"id\": " << JsonString(result.id)
           << ", \"title\": " << JsonString(result.title)
           << ", \"verdict\": " << JsonString(VerdictName(result.verdict))
           << ", \"figure\": " << JsonString(result.figure)
           << ", \"advice\": " << JsonString(result.advice) << "}";
    }
    file << "\n    ]}";
  }
  file << "\n  ],\n  \"failed\": " << failed << "\n}\n";
  // The buffer reaches the file at close: a full disk shows only then.
  file.close();
  return !file.fail();
}

}  // namespace vxa::enginecheck

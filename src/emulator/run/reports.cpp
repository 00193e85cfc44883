// The run's reports: the expects the run ended before, the JUnit report of the expects, and the
// closing line at the run's end.
#include "emulator/run/run_state.h"

#include "emulator/board/board.h"
#include "emulator/run/panel.h"
#include "snapshot/quote.h"

#include <cstdio>

namespace run_core {

namespace {

// The run's state under its own names (run_state.h).
run_state &run = the_run;
app_options &options = run.options;
const runner_face *&face = run.face;
std::uint64_t &now_us = run.now_us;
script &run_script = run.run_script;
int &status = run.status;
std::size_t &next_output = run.next_output;
std::uint64_t &loops = run.loops;
int &expects_passed = run.expects_passed, &expects_failed = run.expects_failed;
std::vector<junit_case> &junit_cases = run.junit_cases;

// The expects the run ended before: each a failure.
int report_not_reached() {
  int count = 0;
  for (std::size_t i = next_output; i < run_script.events.size(); ++i) {
    const script_event &e = run_script.events[i];
    if (!is_expect(e)) continue;
    ++count;
    const std::string why =
        "not reached: the run ended at " + std::to_string(now_us / 1000) + " ms";
    const std::string line = event_failed(e, why);
    if (!options.junit.empty())
      junit_cases.push_back({(e.action == action_expect_serial   ? "expect-serial "
                              : e.action == action_expect_energy ? "expect-energy "
                                                                 : "") +
                                 event_path(run_script, e),
                             e.time_ms, case_failed, line});
  }
  return count;
}

// Text for an XML attribute or element; what it holds is printable already.
std::string xml_escaped(const std::string &text) {
  std::string out;
  for (const char c : text)
    out += c == '&'    ? "&amp;"
           : c == '<'  ? "&lt;"
           : c == '>'  ? "&gt;"
           : c == '"'  ? "&quot;"
           : c == '\'' ? "&apos;"
                       : std::string(1, c);
  return out;
}

std::string seconds_text(std::uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03u", (unsigned long long)(ms / 1000),
                unsigned(ms % 1000));
  return text;
}

// What the panel did: an OLED's frames and the bytes it took, "frames: 12 shown, 9216 bytes
// taken"; an e-paper's (or the plane's) refreshes and the ghosting budget, the most partial
// refreshes in a row with no full one between them: "refreshes: full 1, fast 0, partial 2;
// partials since full: at most 2".
std::string panel_summary() {
  if (oled_controller(controller_in_use()))
    return "frames: " + std::to_string(glass_frames(run_glass(), now_us)) + " shown, " +
           std::to_string(controller_bytes_taken()) + " bytes taken";
  const refresh_counts &c = panel_counts();
  return "refreshes: full " + std::to_string(c.full) + ", fast " + std::to_string(c.fast) +
         ", partial " + std::to_string(c.partial) + "; partials since full: at most " +
         std::to_string(c.most_partial_between_full);
}

// "; the glass never changed though the app sent 4736 bytes": a run with no fault (a fault says
// why itself) whose app talked to the bus and whose panel stayed as it was at the start.
std::string unchanged_note() {
  if (controller_fault_count() > 0) return "";
  const refresh_counts &c = panel_counts();
  const bool changed = oled_controller(controller_in_use()) ? glass_frames(run_glass(), now_us) > 0
                                                            : c.full + c.fast + c.partial > 0;
  const std::uint64_t sent = controller_bytes_sent();
  if (changed || sent == 0) return "";
  return "; the glass never changed though the app sent " + std::to_string(sent) +
         (sent == 1 ? " byte" : " bytes");
}

// "; energy 1.234 mAh (panel 0.411, board 0.823) at 3.3 V" and, with --battery, "; at this rate:
// 143 days".
std::string energy_part() {
  std::string text = "; " + energy_line(now_us);
  if (options.battery_given) {
    const std::string life = energy_battery_life(options.battery, now_us);
    if (!life.empty()) text += "; at this rate: " + life;
  }
  return text;
}

// The account's figures as the report's properties.
std::string energy_properties() {
  const energy_charge panel = energy_panel_charge(now_us), board = energy_board_charge(now_us);
  std::string xml = "  <properties>\n";
  const auto property = [&](const char *name, const std::string &value) {
    xml += "    <property name=\"" + std::string(name) + "\" value=\"" + value + "\"/>\n";
  };
  property("energy_mAh", energy_mah_text(energy_sum(panel, board), 6));
  property("energy_panel_mAh", energy_mah_text(panel, 6));
  property("energy_board_mAh", energy_mah_text(board, 6));
  property("energy_supply_V", "3.3");
  if (options.battery_given) {
    const std::string life = energy_battery_life(options.battery, now_us);
    if (!life.empty()) property("energy_battery_life", life);
  }
  return xml + "  </properties>\n";
}

} // namespace

// The JUnit report: a testsuite named after the script, a testcase for each expect (and for
// each frame that could not be written), or one for the script itself when it cannot run.
void write_junit(const std::string &script_error) {
  if (options.junit.empty()) return;
  int failures = 0, errors = 0;
  for (const junit_case &c : junit_cases)
    failures += c.outcome == case_failed, errors += c.outcome == case_error;
  const std::string program = xml_escaped(options.program);
  const std::string suite = xml_escaped(printable(options.script));
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuite name=\"" + suite + "\" tests=\"" +
         std::to_string(junit_cases.size() + !script_error.empty()) + "\" failures=\"" +
         std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors + !script_error.empty()) + "\" skipped=\"0\" time=\"" +
         seconds_text(now_us / 1000) + "\">\n";
  if (script_error.empty()) xml += energy_properties();
  if (!script_error.empty())
    xml += "  <testcase name=\"" + suite + "\" classname=\"" + program +
           "\" time=\"0.000\">\n    <error message=\"" + xml_escaped(script_error) +
           "\" type=\"script\"/>\n  </testcase>\n";
  for (const junit_case &c : junit_cases) {
    xml += "  <testcase name=\"" + xml_escaped(printable(c.name)) + "\" classname=\"" + program +
           "\" time=\"" + seconds_text(c.time_ms) + "\"";
    if (c.outcome == case_passed) {
      xml += "/>\n";
      continue;
    }
    const char *kind = c.outcome == case_failed ? "failure" : "error";
    xml += ">\n    <" + std::string(kind) + " message=\"" + xml_escaped(c.message) + "\" type=\"" +
           (c.outcome == case_failed ? "difference" : "file") + "\">" + xml_escaped(c.message) +
           "</" + kind + ">\n  </testcase>\n";
  }
  xml += "</testsuite>\n";
  std::string error;
  if (!face->write_file(options.junit, xml, &error)) {
    complain(options.program + ": cannot write " + quoted(options.junit) + ": " + printable(error));
    if (status == 0) status = 1;
  }
}

[[noreturn]] void end_run() {
  stop_recording();
  const int not_reached = report_not_reached();
  write_junit("");
  controller_report();
  std::printf("%llu ms, %llu loops, %s; expects %d passed, %d failed, %d not reached%s%s%s\n",
              (unsigned long long)(now_us / 1000), (unsigned long long)loops,
              panel_summary().c_str(), expects_passed, expects_failed, not_reached,
              controller_faults_line().c_str(), unchanged_note().c_str(), energy_part().c_str());
  std::fflush(stdout);
  controller_finish();
  if (controller_fault_count() > 0 && status == 0) status = 1;
  face->finish(status);
  // finish does not return; should a face's do, the run still stops here.
  for (;;) face->finish(status);
}

} // namespace run_core

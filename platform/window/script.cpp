/*
 * Parses script text line by line into ScriptEvent records: each line has its carriage return and
 * comment stripped, blank lines are skipped, a decimal time is read, and the verb picks which
 * fields the rest of the line fills. A line with leftover words, a bad value or a time below the
 * previous one stops the parse with its line number in the error. uses_joystick then scans the
 * parsed events for any joystick kind.
 */
#include "platform/window/script.h"

#include <sstream>

namespace vyr::platform {

namespace {

// Numbers are decimal, so zero-padded columns read as they look; a key code may be written in hex
// instead (0x1c).
bool read_number(std::istringstream& in, long long& value, bool hex_allowed = false) {
    std::string word;
    if (!(in >> word)) return false;
    // Hex needs the 0x prefix and at least one digit after it; a bare "0x" is read as decimal and
    // fails.
    bool hex = hex_allowed && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    size_t used = 0;
    try {
        // stoll throws invalid_argument or out_of_range, both derived from logic_error, so either
        // makes the word unreadable.
        value = std::stoll(hex ? word.substr(2) : word, &used, hex ? 16 : 10);
    } catch (const std::logic_error&) {
        return false;
    }
    // The digits must cover the whole word: "12ab" fails, while "0x1c" parses "1c" with used 2,
    // equal to 4 - 2.
    return used == word.size() - (hex ? 2 : 0);
}

bool read_position(std::istringstream& in, ScriptEvent& event) {
    long long x, y;
    if (!read_number(in, x) || !read_number(in, y)) return false;
    // Pointer coordinates are limited to 0..4095.
    if (x < 0 || y < 0 || x > 4095 || y > 4095) return false;
    event.x = int(x);
    event.y = int(y);
    return true;
}

bool parse_joystick(std::istringstream& in, ScriptEvent& event) {
    std::string part, word;
    long long number;
    in >> part;
    if (part == "axis" || part == "button") {
        // Axes and buttons share the 0..3 index range.
        if (!read_number(in, number) || number < 0 || number > 3) return false;
        event.code = int(number);
        if (part == "button") {
            event.kind = ScriptEvent::JOY_BUTTON;
            if (!(in >> word) || (word != "down" && word != "up")) return false;
            event.down = word == "down";
            return true;
        }
        event.kind = ScriptEvent::JOY_AXIS;
        if (!read_number(in, number) || number < -32768 || number > 32767) return false;
        event.x = int(number);
        return true;
    }
    if (part != "hat" || !(in >> word)) return false;
    event.kind = ScriptEvent::JOY_HAT;
    // The array order gives the hat values 0 centre through 4 left.
    const char* const hats[] = {"centre", "up", "right", "down", "left"};
    for (int hat = 0; hat < 5; ++hat)
        if (word == hats[hat]) {
            event.x = hat;
            return true;
        }
    return false;
}

// Fills `event` from the words after the time; false when they make no event.
bool parse_event(std::istringstream& in, ScriptEvent& event) {
    std::string verb, word;
    in >> verb;
    if (verb == "key") {
        long long code;
        if (!read_number(in, code, true) || !(in >> word)) return false;
        if (word != "down" && word != "up") return false;
        event.kind = ScriptEvent::KEY;
        // 0xe04b gives extended with code 0x4b; 0x1c gives code 0x1c, not extended.
        event.extended = (code & 0xff00) == 0xe000;
        event.code = int(code & 0xff);
        event.down = word == "down";
        // Any other high bits are rejected (0x101c, or a negative code), as are codes 0 and above
        // 0x7f.
        return (code & ~0xff) == (event.extended ? 0xe000 : 0) && event.code >= 1 && event.code <= 0x7f;
    }
    const struct {
        const char* verb;
        ScriptEvent::Kind kind;
    } pointer_verbs[] = {{"move", ScriptEvent::MOVE},       {"click", ScriptEvent::CLICK},
                         {"rclick", ScriptEvent::RIGHT_CLICK}, {"press", ScriptEvent::PRESS},
                         {"release", ScriptEvent::RELEASE}, {"dclick", ScriptEvent::DOUBLE_CLICK}};
    for (const auto& pointer : pointer_verbs)
        if (verb == pointer.verb) {
            event.kind = pointer.kind;
            return read_position(in, event);
        }
    const struct {
        const char* verb;
        ScriptEvent::Kind kind;
    } file_verbs[] = {{"capture", ScriptEvent::CAPTURE},
                      {"digest", ScriptEvent::DIGEST},
                      {"touch", ScriptEvent::TOUCH},
                      {"wait", ScriptEvent::WAIT}};
    for (const auto& file : file_verbs)
        if (verb == file.verb) {
            event.kind = file.kind;
            // The path is a single word, so it cannot hold spaces.
            return bool(in >> event.path);
        }
    if (verb == "record") {
        long long periods;
        event.kind = ScriptEvent::RECORD;
        // The period count, 1..1000000, is kept in x.
        if (!read_number(in, periods) || periods < 1 || periods > 1000000) return false;
        event.x = int(periods);
        return bool(in >> event.path);
    }
    if (verb == "focus") {
        event.kind = ScriptEvent::FOCUS;
        if (!(in >> word) || (word != "lost" && word != "gained")) return false;
        event.code = word == "gained";
        return true;
    }
    if (verb == "joy") return parse_joystick(in, event);
    if (verb == "quit") {
        event.kind = ScriptEvent::QUIT;
        return true;
    }
    return false;
}

// Where a comment begins: a '#' at the start of a word, so that a path such as shot#1.ppm keeps it.
size_t comment_start(const std::string& line) {
    // In "300 capture shot#1.ppm # note" the first '#' follows 't' and is skipped; the second
    // follows a space and starts the comment.
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return at;
    return std::string::npos;
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    uint64_t last_time = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Files with CRLF line ends read the same as LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string words = line.substr(0, comment_start(line));
        if (words.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream in(words);
        long long time;
        ScriptEvent event{};
        std::string rest;
        // The final read must fail, so any word left after the event rejects the line.
        bool ok = read_number(in, time) && time >= 0 && parse_event(in, event) && !(in >> rest);
        // Checked only for readable lines, so a bad line reports "cannot read"; equal times are
        // allowed.
        if (ok && uint64_t(time) < last_time) {
            error = "line " + std::to_string(number) + ": time goes backwards: " + line;
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read: " + line;
            return false;
        }
        event.time = last_time = uint64_t(time);
        events.push_back(event);
    }
    return true;
}

bool uses_joystick(const std::vector<ScriptEvent>& events) {
    for (const ScriptEvent& event : events)
        if (event.kind == ScriptEvent::JOY_AXIS || event.kind == ScriptEvent::JOY_BUTTON ||
            event.kind == ScriptEvent::JOY_HAT)
            return true;
    return false;
}

}  // namespace vyr::platform

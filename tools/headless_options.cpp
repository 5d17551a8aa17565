/*
 * Reads the command line as pairs of option and value, checking each value as it is met, so a bad
 * one throws before later pairs are looked at. What can only be judged from the whole line, a
 * missing folder, name or limit, is checked after the loop. The name and the text to match become
 * Windows-1251 here, while the folder is kept as given.
 */
#include "tools/headless_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "exchange/code_page.h"

const char headless_usage[] =
    "usage: headless_player --folder DIR --name NAME\n"
    "                       [--box N | --match TEXT | --random SEED]\n"
    "                       [--delay MS | --delay MIN-MAX] [--seed S]\n"
    "                       [--questions N] [--seconds S]\n"
    "Registers under NAME in the exchange folder DIR and answers each new question: box N\n"
    "(1 to 4, or 0 for a guess), the box whose text is TEXT (a guess when there is none), or a\n"
    "random box. Prints one line\n"
    "per registration and per send, tab-separated:\n"
    "  registered <player> <name>\n"
    "  sent <player> <answer> <answer file number> <question>\n"
    "and ends after N sends or S seconds, whichever comes first.\n";

namespace {

// from_chars skips no blanks and takes no plus sign, and the end check refuses trailing
// characters, so "12a" fails as "abc" does. A number too big for int comes back as an error, not
// as a wrapped value.
int parse_int(std::string_view option, std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        throw std::invalid_argument(std::string(option) + ": expected a number from " +
                                    std::to_string(lowest) + " to " + std::to_string(highest) +
                                    ", got \"" + std::string(text) + "\"");
    }
    return value;
}

constexpr int longest_delay_ms = 3'600'000;

}  // namespace

HeadlessOptions parse_headless_options(int argc, const char* const argv[]) {
    HeadlessOptions options;
    bool have_folder = false;
    bool have_name = false;
    bool have_rule = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--".
        if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + ": value missing");
        const std::string_view value = argv[++i];
        // Giving the same rule option twice is refused as well. The other options may be repeated,
        // and the last one counts.
        if (option == "--box" || option == "--match" || option == "--random") {
            if (have_rule) throw std::invalid_argument("only one of --box, --match, --random");
            have_rule = true;
        }
        if (option == "--folder") {
            options.folder = value;
            have_folder = true;
        } else if (option == "--name") {
            options.name = cp1251_from_utf8(value);
            have_name = true;
        } else if (option == "--box") {
            options.rule.kind = AnswerRule::Kind::fixed_box;
            options.rule.box = parse_int(option, value, 0, 4);
        } else if (option == "--match") {
            options.rule.kind = AnswerRule::Kind::matching_text;
            options.rule.text = cp1251_from_utf8(value);
        } else if (option == "--random") {
            options.rule.kind = AnswerRule::Kind::random;
            // This is the field --seed sets too, so with both on the line the later one decides.
            options.seed = static_cast<uint32_t>(parse_int(option, value, 0, INT32_MAX));
        } else if (option == "--seed") {
            options.seed = static_cast<uint32_t>(parse_int(option, value, 0, INT32_MAX));
        } else if (option == "--delay") {
            // "200-800" splits into 200 and 800. A leading dash, as in "-5", leaves an empty lower
            // part, which parse_int refuses.
            const size_t dash = value.find('-');
            if (dash == std::string_view::npos) {
                options.delay_min_ms = parse_int(option, value, 0, longest_delay_ms);
                options.delay_max_ms = options.delay_min_ms;
            } else {
                options.delay_min_ms =
                    parse_int(option, value.substr(0, dash), 0, longest_delay_ms);
                // The lower end already read is the least value allowed here, so "800-200" is
                // refused and the range is never reversed.
                options.delay_max_ms = parse_int(option, value.substr(dash + 1),
                                                 options.delay_min_ms, longest_delay_ms);
            }
        } else if (option == "--questions") {
            options.questions = parse_int(option, value, 0, INT32_MAX);
        } else if (option == "--seconds") {
            options.seconds = parse_int(option, value, 0, INT32_MAX);
        } else {
            throw std::invalid_argument("unknown option " + std::string(option));
        }
    }
    if (!have_folder) throw std::invalid_argument("--folder missing");
    if (!have_name) throw std::invalid_argument("--name missing");
    // An explicit 0 counts as no limit, so "--questions 0" alone ends here too.
    if (options.questions == 0 && options.seconds == 0) {
        throw std::invalid_argument("set --questions or --seconds, or both");
    }
    return options;
}

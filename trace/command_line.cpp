/*
 * Turns the arguments into a Request and writes the --help text. Parser reads the arguments in
 * order, and each take() may set the action to help, version or refuse, which ends the reading.
 * parse() then checks the combinations that need every option seen. The help text and the refusal
 * messages are built from policy_table(), so the policy and parameter lines follow that table's
 * order and content.
 */
#include "trace/command_line.hpp"

#include "table/read_table.hpp"
#include "writers/svg.hpp"

#include <algorithm>
#include <cassert>
#include <string>

namespace {

// "cpusched, fcfs, sjf, srtf or rr:Q, Q from 1 to 2147483647": every
// policy as --policy takes it, then what each form of setting takes.
std::string policy_choices()
{
    // Ranges are added once for each distinct parameter form, after all the names, so policies
    // sharing a form show one range.
    auto const table = policy_table();
    std::string choices, ranges;
    std::vector<std::string_view> forms;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The separator is none before the first entry, " or " before the last, and ", "
        // otherwise: entries a, b, c give "a, b or c".
        choices += (i == 0 ? "" : i + 1 == table.size() ? " or " : ", ") + policy_form(table[i]);
        auto const& parameter = table[i].parameter;
        if (parameter && std::find(forms.begin(), forms.end(), parameter->form) == forms.end()) {
            forms.push_back(parameter->form);
            Parameter numbers = *parameter;
            numbers.also = "";  // shown in the policy's form
            ranges += "; " + parameter_range(numbers);
        }
    }
    return choices + ranges;
}

// "rr and feedback": the policies whose parameter is `name`.
std::string names_taking(std::string_view name)
{
    // Names are joined only by " and ", so three policies would read "a and b and c".
    std::string names;
    for (auto const& entry : policy_table())
        if (entry.parameter && entry.parameter->name == name)
            names += (names.empty() ? "" : " and ") + std::string(entry.name);
    return names;
}

// The policies that boost, by name.
std::string names_boosting()
{
    std::string names;
    for (auto const& entry : policy_table())
        if (entry.boosts)
            names += (names.empty() ? "" : " and ") + std::string(entry.name);
    return names;
}

// Every parameter once, by name, in the table's order.
std::vector<Parameter> parameters()
{
    // Keeps the first parameter met for each name; later entries with the same name add nothing,
    // even if their other fields differ.
    std::vector<Parameter> all;
    for (auto const& entry : policy_table())
        if (entry.parameter && std::none_of(all.begin(), all.end(), [&](Parameter const& known) {
                return known.name == entry.parameter->name;
            }))
            all.push_back(*entry.parameter);
    return all;
}

// The options that make the input carry what `needs` asks for and `given`
// lacks: "--priorities".
std::string options_for(PolicyNeeds needs, PolicyNeeds given)
{
    // Precondition: something in `needs` is missing from `given`. Only a missing priority adds
    // text here.
    assert(!needs.met_by(given));
    std::string options;
    if (needs.priority && !given.priority)
        options += "--priorities";
    return options;
}

// `text` broken between words into lines of at most `width` columns, each
// after `indent` spaces.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width)
{
    // Fills lines greedily. A word longer than the width still goes on a line of its own, and
    // empty text gives "".
    std::string lines, line;
    auto const end_line = [&] {
        lines += std::string(indent, ' ') + line + "\n";
        line.clear();
    };
    while (!text.empty()) {
        std::string_view const word = text.substr(0, text.find(' '));
        // When no space is left, find gives npos and the word is the whole rest, so min keeps the
        // removal within the text.
        text.remove_prefix(std::min(text.size(), word.size() + 1));
        // The first word of a line is never moved on; a break only happens between words.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width)
            end_line();
        if (!line.empty())
            line += ' ';
        line += word;
    }
    if (!line.empty())
        end_line();
    return lines;
}

// The policies for --help: each with its summary in a column, then what
// holds for their rules.
std::string policy_help()
{
    // The widest form sets the column where every summary starts.
    std::size_t width = 0;
    for (auto const& entry : policy_table())
        width = std::max(width, policy_form(entry).size());
    std::string text;
    std::string notes = "ties go to the earlier arrival, then to the earlier input line";
    for (auto const& entry : policy_table()) {
        // The form in a column, its summary beside it, carried on below it
        // past 80 columns.
        std::string const form = policy_form(entry);
        // The first entry in the table is the default policy.
        std::string const summary =
            std::string(entry.summary) + (&entry == &policy_table().front() ? " (the default)" : "");
        // The summary is wrapped as if every line started at the summary column. The first line's
        // indent is then cut off and replaced by 17 spaces, the form and its padding. With width 5
        // and form "fcfs", that is 17 + 4 + 3 = 24 columns, the same as the wrap indent.
        std::string const lines = wrapped(summary, 17 + width + 2, 80);
        text += std::string(17, ' ') + form + std::string(width + 2 - form.size(), ' ') + lines.substr(17 + width + 2);
        if (!entry.note.empty())
            notes += "; " + std::string(entry.note);
    }
    // The ties rule comes first, then each policy's note in table order, wrapped under the option
    // column.
    return text + wrapped(notes, 17, 80);
}

// The settings --compare takes, a line each: "--quantum Q  rr's and
// feedback's (1 unless given)".
std::string compare_settings_help()
{
    std::string text;
    for (auto const& parameter : parameters()) {
        std::string const option = "  --" + std::string(parameter.name) + " " + std::string(parameter.form);
        std::string const what = "under --compare, " + names_taking(parameter.name) + " by " +
                                 std::string(parameter.form) + " (" + std::string(parameter.compare_text) +
                                 " unless given)";
        // The description sits beside the option, padded to column 17, only when the option is
        // shorter than 17 and the whole line fits in 80. Otherwise the option gets its own line
        // and the description is wrapped below it.
        std::string const line = option + std::string(option.size() < 17 ? 17 - option.size() : 0, ' ') + what;
        text += option.size() < 17 && line.size() <= 80 ? line + "\n" : option + "\n" + wrapped(what, 17, 80);
    }
    return text;
}

// Holds the argument vector and builds one Request; i_ is shared between the reading loop and
// is_option, which moves it past a value given as a separate argument.
class Parser {
public:
    Parser(int argc, char** argv) : argc_(argc), argv_(argv) {}

    Request parse()
    {
        // Reading stops at the first argument that changes the action from run. After a refusal,
        // --help or --version, the remaining arguments are not examined, so an earlier refusal
        // beats a later --help.
        for (i_ = 1; i_ < argc_ && request_.action == Request::Action::run; ++i_)
            take(argv_[i_]);
        auto& settings = request_.settings;
        // Each check below runs only while the action is still run, so the first failing check's
        // message is the one reported. The first setting given names the offending option.
        if (request_.action == Request::Action::run && !settings.given.empty() && !request_.compare)
            refuse("--" + settings.given.front().first + " goes with --compare");
        if (request_.action == Request::Action::run && request_.compare)
            if (std::string why = compare_refusal(settings); !why.empty())
                refuse(std::move(why));
        // Outside --compare, the switch cost moves into the chosen policy. Under --compare it
        // stays in the settings for compare_refusal and the rows.
        if (request_.action == Request::Action::run && settings.switch_cost && !request_.compare) {
            if (!request_.policy.entry->switches_at_a_cost)
                refuse("--switch: " + policy_name(request_.policy) + " has no switching cost" +
                       (request_.policy_given ? "" : "; choose a --policy"));
            request_.policy.switch_cost = settings.switch_cost;
        }
        if (request_.action == Request::Action::run && settings.boost && !request_.compare) {
            if (!request_.policy.entry->boosts)
                refuse("--boost: " + policy_name(request_.policy) + " has no boost; " + names_boosting() + " has one");
            request_.policy.boost = settings.boost;
        }
        if (request_.action == Request::Action::run && request_.given.bursts && !request_.compare &&
            !request_.policy.entry->takes_bursts)
            refuse("--bursts: " + policy_name(request_.policy) + " has no rule for I/O" +
                   (request_.policy_given ? "" : "; choose a --policy"));
        if (request_.action == Request::Action::run && request_.format == Format::burst_csv && !request_.given.bursts)
            refuse("--csv-bursts goes with --bursts");
        PolicyNeeds const needs = request_.policy.entry->needs;
        if (request_.action == Request::Action::run && !needs.met_by(request_.given))
            refuse("--policy: " + policy_name(request_.policy) + " needs " + options_for(needs, request_.given));
        return request_;
    }

private:
    // The branch order matters: once "--" has been seen, every later argument is refused, even one
    // that looks like an option.
    void take(std::string_view arg)
    {
        if (operands_) {
            refuse("unexpected argument: " + quoted(arg));  // it takes no operands
        } else if (arg == "--") {
            operands_ = true;  // the options end here
        } else if (arg == "--help" || arg == "-h") {
            request_.action = Request::Action::help;
        } else if (arg == "--version") {
            request_.action = Request::Action::version;
        } else if (arg == "--csv" || arg == "--csv-bursts" || arg == "--svg" || arg == "--summary") {
            choose_format(arg);
        } else if (arg == "--priorities") {
            request_.given.priority = true;
        } else if (arg == "--bursts") {
            request_.given.bursts = true;
        } else if (arg == "--compare") {
            request_.compare = true;
            // --compare refuses an earlier --policy, or a format other than timeline or CSV. The
            // reverse orders are caught in the --policy branch and in choose_format.
            if (request_.policy_given)
                exclusive("--compare", "--policy");
            else if (request_.format != Format::timeline && request_.format != Format::csv)
                exclusive("--compare", request_.format_option);
        } else if (std::string_view name; is_option(arg, "--policy", name)) {
            // is_option has already refused a --policy with no value after it, so there is nothing
            // to parse.
            if (request_.action == Request::Action::refuse)
                return;  // no name
            auto const policy = parse_policy(name);
            if (!policy) {
                refuse(std::string("--policy: ") + quoted(name) + " is no policy (" + policy_choices() + ")");
                return;
            }
            request_.policy = *policy;
            request_.policy_given = true;
            if (request_.compare)
                exclusive("--compare", "--policy");
        } else if (std::string_view text; is_option(arg, "--switch", text)) {
            if (request_.action == Request::Action::refuse)
                return;  // no number
            // A value that does not parse leaves the optional empty, and that is refused. --switch
            // accepts 0, while --boost below starts at 1.
            request_.settings.switch_cost = parse_switch_cost(text);
            if (!request_.settings.switch_cost)
                refuse(std::string("--switch: ") + quoted(text) + " is not a whole number from 0 to 2147483647");
        } else if (std::string_view text; is_option(arg, "--boost", text)) {
            if (request_.action == Request::Action::refuse)
                return;  // no number
            request_.settings.boost = parse_boost(text);
            if (!request_.settings.boost)
                refuse(std::string("--boost: ") + quoted(text) + " is not a whole number from 1 to 2147483647");
        } else if (auto const parameter = parameter_option(arg)) {
            // A setting for --compare's rows, checked once all are read.
            std::string_view text;
            if (!is_option(arg, "--" + std::string(parameter->name), text) ||
                request_.action == Request::Action::refuse)
                return;  // no setting
            auto& given = request_.settings.given;
            // A later value for the same parameter replaces the earlier one and moves to the end
            // of the list: "--quantum 2 --quantum 3" keeps only "3".
            std::erase_if(given, [&](auto const& setting) { return setting.first == parameter->name; });
            given.emplace_back(parameter->name, text);
        } else if (std::string_view text; is_option(arg, "--names", text)) {
            if (request_.action == Request::Action::refuse)
                return;  // no naming
            if (text == "input" || text == "position")
                request_.naming = text == "input" ? Naming::input : Naming::position;
            else
                refuse(std::string("--names: ") + quoted(text) + " is not input or position");
        } else {
            refuse("unknown argument: " + quoted(arg));
        }
    }

    // The parameter whose option `arg` is ("--quantum", "--quanta=1,2"), if
    // it is one.
    static std::optional<Parameter> parameter_option(std::string_view arg)
    {
        // Only the exact option or the option followed by "=" matches, so "--quantumx" is not
        // taken as --quantum.
        for (auto const& parameter : parameters()) {
            std::string const option = "--" + std::string(parameter.name);
            if (arg == option || arg.starts_with(option + "="))
                return parameter;
        }
        return std::nullopt;
    }

    void choose_format(std::string_view option)
    {
        Format const asked = option == "--csv"          ? Format::csv
                             : option == "--csv-bursts" ? Format::burst_csv
                             : option == "--svg"        ? Format::svg
                                                        : Format::summary;
        // Repeating the same format is allowed, but a different second format is refused: "--csv
        // --csv" passes, "--csv --svg" does not.
        if (request_.format != Format::timeline && request_.format != asked) {
            exclusive(request_.format_option, option);
            return;
        }
        // Under --compare only --csv may change the format.
        if (request_.compare && asked != Format::csv) {
            exclusive("--compare", option);
            return;
        }
        request_.format = asked;
        request_.format_option = option;
    }

    // Whether `arg` is the option `name`, which takes a value, as
    // "name VALUE" or "name=VALUE"; the value goes to `value`, and a
    // missing one is refused.
    bool is_option(std::string_view arg, std::string_view name, std::string_view& value)
    {
        // The separate form takes the next argument and advances i_, so the reading loop skips the
        // value. A missing value is refused, but true is still returned so the caller knows the
        // option was its own.
        if (arg == name) {
            if (i_ + 1 < argc_)
                value = argv_[++i_];
            else
                refuse(std::string(name) + " needs a value");
            return true;
        }
        // An "=" must follow the name directly, so "--policyx" is not the option "--policy".
        if (!arg.starts_with(name) || arg.size() == name.size() || arg[name.size()] != '=')
            return false;
        value = arg.substr(name.size() + 1);
        return true;
    }

    void exclusive(std::string_view a, std::string_view b)
    {
        refuse(std::string(a) + " and " + std::string(b) + " exclude each other");
    }

    // Each call overwrites the message. parse() avoids a second call by testing the action before
    // every check.
    void refuse(std::string why)
    {
        request_.action = Request::Action::refuse;
        request_.error = std::move(why);
    }

    int argc_;
    char** argv_;
    int i_ = 1;
    // Once set, it stays set for the rest of the arguments.
    bool operands_ = false;  // past "--"
    Request request_;
};

}  // namespace

// Each call builds a fresh Parser, so no state carries over between calls.
Request parse_command_line(int argc, char** argv) { return Parser(argc, argv).parse(); }

// The policy list, the boosting policies and the --compare settings are all drawn from the policy
// table, and the chart limits come from the SVG writer's constants.
void write_help(Output& out)
{
    out.put(usage);
    out.put("Reads a process count and (arrival, execution) pairs as cpusched does, and shows\n"
            "how the processor was shared.\n"
            "  (no option)    a timeline of what ran when, then a summary\n"
            "  --summary      the summary alone\n"
            "  --csv          one CSV record a process\n"
            "  --csv-bursts   one CSV record a CPU burst (with --bursts)\n"
            "  --svg          a Gantt chart (at most " +
            std::to_string(chart_limit) + " processes and " + std::to_string(chart_step_limit) +
            " steps)\n"
            "  --priorities   read each process as three whole numbers: arrival, execution\n"
            "                 and priority (lower is more urgent)\n"
            "  --bursts       read each process as its arrival, a count B of CPU bursts, and\n"
            "                 its bursts, CPU and I/O in turn: AT B c1 i1 c2 ... cB (then\n"
            "                 its priority, with --priorities); every process has a device\n"
            "                 of its own, and joins the ready processes again when its I/O\n"
            "                 ends; under every policy but the default\n"
            "  --policy NAME  share it by another policy (the rows stay cpusched's):\n" +
            policy_help() +
            "  --names input  name the processes P1, P2, ... by their place in the input in\n"
            "                 the timeline and the chart, whose rows then follow the input\n"
            "                 (the default, position: by their place in arrival order,\n"
            "                 from 0)\n"
            "  --switch C     each switch to another process costs C units (0 to 2147483647),\n"
            "                 under every policy but the default\n"
            "  --boost S      every S units (1 to 2147483647), every process back to the top\n"
            "                 level: " +
            names_boosting() +
            " only\n"
            "  --compare      every policy's figures side by side; with --csv, as CSV; with\n"
            "                 --switch, the policies that switch at a cost, and their\n"
            "                 switching time; with --boost, " +
            names_boosting() + "'s boost\n" + compare_settings_help() +
            "  --help         this text\n"
            "  --version      the version\n");
}

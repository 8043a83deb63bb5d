/*
 * Writes a schedule timeline as tab-separated text: a header line, then one line per step with its
 * start and end times and words chosen by the step's kind. Each step line is formatted straight
 * into the output buffer through room and commit, not through put.
 */
#include "writers/timeline.hpp"

#include <charconv>
#include <string_view>

void write_timeline_header(Output& out) { out.put("start\tend\twhat\n"); }

void write_step(Step const& step, Output& out, ProcessNames names, bool io)
{
    // Formatted in place: a timeline can have millions of lines.
    auto const text = [](char* at, std::string_view words) {
        for (char c : words)
            *at++ = c;
        return at;
    };
    auto const number = [](char* at, std::uint64_t value) { return std::to_chars(at, at + 20, value).ptr; };
    auto const time = [](char* at, std::int64_t value) { return std::to_chars(at, at + 20, value).ptr; };
    // Room for the whole line is taken once. Each helper returns the position just after what it
    // wrote, so calls chain: an idle step from 5 to 9 with 2 waiting and 1 away gives "5\t9\tidle
    // (2 waiting, 1 in I/O)".
    char* at = out.room(128);
    at = time(at, step.start);
    *at++ = '\t';
    at = time(at, step.end);
    switch (step.kind) {
    case Step::Kind::run:
        at = names.write(text(at, "\trun "), step.p);
        break;
    case Step::Kind::alternate:
        at = names.write(text(names.write(text(at, "\talternate "), step.p), " "), step.q);
        break;
    case Step::Kind::idle:
        at = text(number(text(at, "\tidle ("), step.waiting), " waiting");
        if (io)
            at = text(number(text(at, ", "), step.away()), " in I/O");
        *at++ = ')';
        break;
    case Step::Kind::switching:
        at = text(at, "\tswitch");
        break;
    }
    *at++ = '\n';
    out.commit(at);
}

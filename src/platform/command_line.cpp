#include "platform/command_line.h"

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> args;
    if (line.empty()) return args;

    std::size_t i = 0;
    std::string arg;
    // The program name: quotes delimit it, nothing is escaped.
    if (line[0] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') arg += line[i++];
        if (i < line.size()) ++i;  // the closing quote
    } else {
        while (i < line.size() && !is_blank(line[i])) arg += line[i++];
    }
    args.push_back(std::move(arg));
    arg.clear();

    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return args;

    // quotes: 0 outside a quoted part, 1 inside; a run of quotes counts up and every third
    // quote of the count is a literal one, as the system's splitter does it.
    int quotes = 0;
    std::size_t backslashes = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (is_blank(c) && quotes == 0) {
            arg.append(backslashes, '\\');
            backslashes = 0;
            args.push_back(std::move(arg));
            arg.clear();
            while (i < line.size() && is_blank(line[i])) ++i;
            if (i == line.size()) return args;
            continue;
        }
        if (c == '\\') {
            ++backslashes;
            ++i;
            continue;
        }
        if (c == '"') {
            arg.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                arg += '"';  // escaped by the odd backslash
            } else {
                ++quotes;
            }
            backslashes = 0;
            ++i;
            while (i < line.size() && line[i] == '"') {
                if (++quotes == 3) {
                    arg += '"';
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) quotes = 0;
            continue;
        }
        arg.append(backslashes, '\\');
        backslashes = 0;
        arg += c;
        ++i;
    }
    arg.append(backslashes, '\\');
    args.push_back(std::move(arg));
    return args;
}

std::string quote_argument(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);

    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(2 * backslashes + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Doubled, so that the closing quote is not escaped.
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

std::string join_arguments(const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (k) out += ' ';
        out += quote_argument(args[k]);
    }
    return out;
}

}  // namespace platform

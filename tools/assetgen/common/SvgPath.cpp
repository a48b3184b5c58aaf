/*
 * Turns path text into a list of drawing commands and replays such a list on a cairo context.
 * parseSvgPath pulls letters and numbers from a Reader, whose offset moves only forward, and
 * stores one command per segment. appendPath follows the current point itself, because quadratic
 * curves need it for their conversion.
 */
#include "common/SvgPath.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {

// How many coordinate pairs follow a command; -1 marks a letter the parser refuses, which includes
// the lower-case relative forms.
int pointCount(char op) {
    switch (op) {
        case 'M':
        case 'L':
            return 1;
        case 'Q':
            return 2;
        case 'C':
            return 3;
        case 'Z':
            return 0;
        default:
            return -1;
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() {
        skipSpace();
        return pos_ >= text_.size();
    }
    bool nextIsNumber() {
        skipSpace();
        return pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-' ||
                text_[pos_] == '.' || text_[pos_] == '+');
    }
    // Takes one character without a bounds check: call it only after atEnd() has returned false.
    char command() {
        skipSpace();
        return text_[pos_++];
    }
    double number() {
        skipSpace();
        // std::from_chars rejects a leading plus sign, so it is stepped over first. Reading stops
        // at the first character that cannot belong to the number, so "10-5" reads as 10 and then
        // -5.
        if (pos_ < text_.size() && text_[pos_] == '+') ++pos_;
        double value = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
        if (error != std::errc()) fail("number expected");
        pos_ = static_cast<std::size_t>(end - text_.data());
        return value;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("path: " + what + " at offset " + std::to_string(pos_));
    }

private:
    void skipSpace() {
        while (pos_ < text_.size() &&
               (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

SvgPath parseSvgPath(std::string_view text) {
    SvgPath path;
    Reader reader(text);
    char op = 0;
    while (!reader.atEnd()) {
        // A coordinate pair after a command repeats it (after M it means L).
        if (!reader.nextIsNumber()) {
            op = reader.command();
        } else if (op == 'M') {
            // "M 0 0 10 0 10 10" thus gives one M and two L commands, since op stays L afterwards.
            op = 'L';
        } else if (op == 0 || op == 'Z') {
            reader.fail("coordinates without a command");
        }
        const int count = pointCount(op);
        if (count < 0) reader.fail(std::string("unsupported command '") + op + "'");
        PathCommand command;
        command.op = op;
        for (int i = 0; i < count; ++i) {
            command.points[i].x = reader.number();
            command.points[i].y = reader.number();
        }
        path.push_back(command);
    }
    return path;
}

void appendPath(cairo_t* cr, const SvgPath& path) {
    DataPoint current;
    for (const auto& command : path) {
        const auto& p = command.points;
        switch (command.op) {
            case 'M':
                cairo_move_to(cr, p[0].x, p[0].y);
                current = p[0];
                break;
            case 'L':
                cairo_line_to(cr, p[0].x, p[0].y);
                current = p[0];
                break;
            case 'Q': {
                // A cubic control point lies two thirds of the way from an end point to the
                // quadratic one: from 0 with control 30 and end 60, x becomes 20 and 40.
                const double c1x = current.x + 2.0 / 3.0 * (p[0].x - current.x);
                const double c1y = current.y + 2.0 / 3.0 * (p[0].y - current.y);
                const double c2x = p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x);
                const double c2y = p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, p[1].x, p[1].y);
                current = p[1];
                break;
            }
            case 'C':
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                current = p[2];
                break;
            case 'Z': {
                cairo_close_path(cr);
                // Closing moves the current point back to the start of the subpath; cairo is asked
                // for it, as a Q may follow without an M.
                double x = 0, y = 0;
                cairo_get_current_point(cr, &x, &y);
                current = {x, y};
                break;
            }
        }
    }
}

}  // namespace assetgen

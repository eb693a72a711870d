/*
 * Turns a printf-style text and a list of typed arguments into a string without handing the text
 * itself to snprintf. FormatTextArgs scans from left to right, copies plain characters and splits
 * a code into flags, width, precision and conversion letter. From these parts it builds a fresh
 * spec whose length letters match the C++ type it passes on, and AppendFormatted prints that one
 * value. An argument is used up only once a code has printed it, so a code that does not fit
 * leaves it for the next one.
 */
#include "core/FormatText.h"

#include <cstdio>

namespace {

// Widths and precisions are capped so that a data text cannot ask for a
// huge field.
constexpr int kMaxFieldWidth = 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends one conversion formatted with snprintf.
template <class V> void AppendFormatted(std::string& out, const std::string& spec, V value) {
    // The spec must hold one conversion that matches V, since snprintf reads the value by the spec
    // alone. Results of up to 255 characters fit here; a longer one is printed again into a string
    // of the measured length.
    char small[256];
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

} // namespace

std::string FormatTextArgs(std::string_view format, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0; // the next argument to use
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // Parse %[flags][width][.precision][length]conversion.
        const size_t start = i;
        size_t j = i + 1;
        std::string flags;
        // A leading 0 is taken here as a flag, so "%08d" gives the flags "0" and the width 8.
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            flags.push_back(format[j++]);
        int width = -1;
        if (j < format.size() && IsDigit(format[j])) {
            width = 0;
            while (j < format.size() && IsDigit(format[j])) {
                width = width * 10 + (format[j++] - '0');
                // Capping inside the loop prevents overflow however many digits follow: 1024 * 10
                // + 9 is the largest value before the cap.
                if (width > kMaxFieldWidth) width = kMaxFieldWidth;
            }
        }
        int precision = -1;
        if (j < format.size() && format[j] == '.') {
            ++j;
            // A dot without digits means precision 0, as in printf; -1 stands for no precision
            // given.
            precision = 0;
            while (j < format.size() && IsDigit(format[j])) {
                precision = precision * 10 + (format[j++] - '0');
                if (precision > kMaxFieldWidth) precision = kMaxFieldWidth;
            }
        }
        // The text's own length letters are dropped, because FormatArg stores integers as long
        // long and floating values as double.
        while (j < format.size() && std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size()) {
            out.append(format.substr(start)); // an unfinished code at the end
            break;
        }
        // The '$' of a positional code lands here as the conversion: "%1$d" copies "%1$"
        // literally, and the d follows as plain text.
        const char conv = format[j];
        const size_t end = j + 1;

        const FormatArg* arg = next < count ? &args[next] : nullptr;
        std::string spec = "%" + flags;
        if (width >= 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);

        bool done = false;
        if (arg) {
            const FormatArg::Kind k = arg->kind();
            const bool integral = k == FormatArg::Kind::Signed || k == FormatArg::Kind::Unsigned;
            switch (conv) {
            case 'd':
            case 'i':
                if (integral) {
                    // An unsigned value stays unsigned under %d, so one above the long long range
                    // does not print as negative.
                    if (k == FormatArg::Kind::Signed)
                        AppendFormatted(out, spec + "lld", arg->AsSigned());
                    else
                        AppendFormatted(out, spec + "llu", arg->AsUnsigned());
                    done = true;
                }
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (integral) {
                    unsigned long long v = arg->AsUnsigned();
                    if (k == FormatArg::Kind::Signed) {
                        // A negative value prints as its own width's unsigned form.
                        v = static_cast<unsigned long long>(arg->AsSigned());
                        // An int of -1 becomes 0xFFFFFFFF and prints ffffffff under %x, not
                        // sixteen digits. Eight-byte values skip the mask, since a shift by 64
                        // bits is undefined.
                        if (arg->Bytes() < 8) v &= (1ull << (arg->Bytes() * 8)) - 1;
                    }
                    AppendFormatted(out, spec + "ll" + conv, v);
                    done = true;
                }
                break;
            case 'c':
                if (integral) {
                    const long long v = k == FormatArg::Kind::Signed
                                            ? arg->AsSigned()
                                            : static_cast<long long>(arg->AsUnsigned());
                    AppendFormatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(v)));
                    done = true;
                }
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (k == FormatArg::Kind::Floating) {
                    AppendFormatted(out, spec + conv, arg->AsFloating());
                    done = true;
                }
                break;
            case 's':
                if (k == FormatArg::Kind::Text) {
                    AppendFormatted(out, spec + "s", arg->AsText() ? arg->AsText() : "(null)");
                    done = true;
                }
                break;
            case 'p':
                if (k == FormatArg::Kind::Pointer) {
                    AppendFormatted(out, spec + "p", arg->AsPointer());
                    done = true;
                }
                break;
            default:
                break;
            }
        }
        // With the single argument 5, "%s %d" gives "%s 5".
        if (done) {
            ++next;
        } else {
            out.append(format.substr(start, end - start));
        }
        i = end;
    }
    return out;
}

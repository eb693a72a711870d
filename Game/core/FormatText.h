// Checked formatting of texts that carry printf-style codes, for texts that
// come from the text database or from peers. Each conversion is filled only
// when the next argument is of a kind it can print: integers for d i u o x X
// c, floating values for f F e E g G a A, texts for s, pointers for p. A code
// without a fitting argument, %n, '*' widths, positional codes and anything
// unknown are printed literally and take no argument. "%%" prints '%'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Text, Pointer };

    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    FormatArg(T v) : m_Bytes(sizeof(T)) {
        if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            Set(static_cast<U>(v));
        } else {
            Set(v);
        }
    }
    FormatArg(float v) : m_Kind(Kind::Floating), m_Float(v) {}
    FormatArg(double v) : m_Kind(Kind::Floating), m_Float(v) {}
    FormatArg(long double v) : m_Kind(Kind::Floating), m_Float(static_cast<double>(v)) {}
    FormatArg(const char* v) : m_Kind(Kind::Text), m_Text(v) {}
    FormatArg(char* v) : m_Kind(Kind::Text), m_Text(v) {}
    FormatArg(const std::string& v) : m_Kind(Kind::Text), m_Text(v.c_str()) {}
    FormatArg(const void* v) : m_Kind(Kind::Pointer), m_Pointer(v) {}

    Kind kind() const { return m_Kind; }
    long long AsSigned() const { return m_Signed; }
    unsigned long long AsUnsigned() const { return m_Unsigned; }
    double AsFloating() const { return m_Float; }
    const char* AsText() const { return m_Text; }
    const void* AsPointer() const { return m_Pointer; }
    int Bytes() const { return m_Bytes; } // size of an integer argument

private:
    template <class T> void Set(T v) {
        if constexpr (std::is_same_v<T, bool>) {
            m_Kind = Kind::Signed;
            m_Signed = v ? 1 : 0;
        } else if constexpr (std::is_signed_v<T>) {
            m_Kind = Kind::Signed;
            m_Signed = v;
        } else {
            m_Kind = Kind::Unsigned;
            m_Unsigned = v;
        }
    }

    Kind m_Kind = Kind::Signed;
    union {
        long long m_Signed = 0;
        unsigned long long m_Unsigned;
        double m_Float;
        const char* m_Text;
        const void* m_Pointer;
    };
    int m_Bytes = 0;
};

std::string FormatTextArgs(std::string_view format, const FormatArg* args, size_t count);

// FormatText(GetText("KEY"), value, name) and the like.
template <class... A> std::string FormatText(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatTextArgs(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatTextArgs(format, list, sizeof...(A));
    }
}

// The same into a fixed buffer: at most capacity - 1 characters, always
// terminated. Returns the length of the whole formatted text.
template <class... A>
int FormatTextTo(char* out, size_t capacity, std::string_view format, const A&... args) {
    const std::string text = FormatText(format, args...);
    if (capacity > 0) {
        const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
        text.copy(out, n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

/*
 * Compiles a dBase-style index key expression once into a tree of nodes, then evaluates that tree
 * against raw record bytes into a reusable string. Parser works by recursive descent (sums, signs,
 * primaries, function calls) and resolves field names to nodes that read fixed offsets in the
 * record. It folds literals, UPPER of literals, and slices of fields or literals while compiling.
 * Character nodes write straight into the output buffer at offsets their parent computes, while
 * numeric nodes return doubles that STR or the root formats. Every error throws DatabaseError
 * carrying the whole expression text.
 */
#include "db/expr/IndexExpression.h"

#include "db/DatabaseError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace db {
namespace expr {

// Character nodes write exactly `width` bytes at dst, but may use up to `extent` bytes
// there as scratch (a LEFT writes its whole argument first, then keeps the head). The
// bytes past `width` are overwritten by whatever comes next, so no temporary buffers.
struct Node {
    char type = 'C'; // 'C', 'N' or 'D'
    int width = 0;
    int extent = 0;
    int decimals = 0; // numeric nodes: decimals shown when the expression itself is numeric

    virtual ~Node() = default;
    // Character and date nodes override text and numeric nodes override number; which of the two
    // gets called follows the node's type.
    virtual void text(const char *record, char *dst) const {}
    virtual double number(const char *record) const { return 0.0; }
};

} // namespace expr

namespace {

using expr::Node;
using NodePtr = std::unique_ptr<Node>;

// Bounds how deeply parentheses and calls may nest, which bounds the parser's recursion.
constexpr int kMaxNesting = 64;
constexpr int kMaxArgument = 254;   // LEFT/RIGHT/SUBSTR lengths, STR width and decimals
constexpr int kMaxStart = 65535;    // SUBSTR start
constexpr int64_t kMaxText = 65535; // any character value
constexpr int64_t kMaxExtent = 1 << 24;
// Every numeric node reports 12 as its width, and a numeric root is formatted to 12 columns.
constexpr int kNumericWidth = 12;
constexpr int kDateWidth = 8;

// ---- Windows-1252 upper case --------------------------------------------------------

constexpr std::array<unsigned char, 256> makeUpperTable()
{
    // Starts from the identity mapping, then maps 'a'..'z' and most of 0xE0..0xFE down by 0x20.
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) // division sign has no capital
            t[c] = static_cast<unsigned char>(c - 0x20);
    t[0x9A] = 0x8A; // š
    t[0x9C] = 0x8C; // œ
    t[0x9E] = 0x8E; // ž
    t[0xFF] = 0x9F; // ÿ
    return t;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

void upperInPlace(char *p, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<char>(kUpper[static_cast<unsigned char>(p[i])]);
}

// ---- numbers --------------------------------------------------------------------------

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A numeric field as dBase writes it: blank padded, optional sign, digits, point, maybe an
// exponent (F fields). Anything without digits reads as 0, like dBase does.
double parseNumber(const char *p, int n)
{
    // Leading blanks and NULs are padding.
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\0'))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        negative = p[i] == '-';
        ++i;
    }
    const int start = i;
    uint64_t mantissa = 0;
    int scale = 0;
    bool digits = false, exact = true;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        digits = true;
        // Below 2^49, one more digit keeps the mantissa under 2^53, so it stays exactly
        // representable as a double.
        if (mantissa >= (uint64_t(1) << 49))
            exact = false;
        mantissa = mantissa * 10 + static_cast<unsigned>(p[i] - '0');
    }
    if (i < n && p[i] == '.') {
        for (++i; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
            digits = true;
            if (mantissa >= (uint64_t(1) << 49))
                exact = false;
            mantissa = mantissa * 10 + static_cast<unsigned>(p[i] - '0');
            ++scale;
        }
    }
    if (!digits)
        return 0.0;
    double value;
    // "  12.50" gives mantissa 1250 and scale 2, so 1250 / 100 = 12.5.
    if (exact && scale <= 22 && !(i < n && (p[i] == 'e' || p[i] == 'E'))) {
        // Both operands exact, so the quotient is the correctly rounded decimal.
        value = static_cast<double>(mantissa) / kPow10[scale];
    } else {
        value = 0.0;
        // Parsing begins after the sign, because from_chars rejects a leading '+'; the sign is
        // applied at the end.
        auto res = std::from_chars(p + start, p + n, value, std::chars_format::general);
        // An out-of-range result becomes HUGE_VAL, which formatNumber prints as asterisks; any
        // other parse error gives 0.
        if (res.ec == std::errc::result_out_of_range)
            value = HUGE_VAL;
        else if (res.ec != std::errc())
            value = 0.0;
    }
    return negative ? -value : value;
}

void fillStars(char *dst, int w)
{
    std::memset(dst, '*', static_cast<size_t>(w));
}

// STR(): right-aligned in w, d decimals, half away from zero, asterisks when too wide.
void formatNumber(double x, int w, int d, char *dst)
{
    if (!std::isfinite(x)) {
        fillStars(dst, w);
        return;
    }
    char buf[720];
    int len = 0;
    // With d = 2, 2.675 scales to about 267.5, so rounding works on whole numbers.
    const double scaled = std::fabs(x) * (d <= 22 ? kPow10[d] : 1.0);
    // Below 4e15, floor and +1 are exact and the result fits in the digit buffer alongside up to
    // 18 decimals.
    if (d <= 18 && scaled < 4e15) {
        // Decimal data read into binary sits a few ulps off its true value, so a .5 that
        // came out as .4999999999999 still rounds up.
        double whole = std::floor(scaled);
        const double eps = std::min(scaled * 8 * 2.220446049250313e-16, 1e-6);
        // A scaled value of 267.4999999999999 still rounds up to 268, which prints as 2.68 when d
        // = 2.
        if (scaled - whole >= 0.5 - eps)
            whole += 1.0;
        uint64_t r = static_cast<uint64_t>(whole);
        char digits[24];
        int nd = 0;
        do {
            digits[nd++] = static_cast<char>('0' + r % 10);
            r /= 10;
        } while (r != 0);
        // Pads with zeros, so 0.05 with d = 2 (r = 5) becomes digits 5,0,0 and prints as "0.05".
        while (nd < d + 1) // at least one digit before the point
            digits[nd++] = '0';
        // The sign appears only when the rounded value is non-zero, so -0.001 with d = 2 prints
        // "0.00".
        if (x < 0 && whole != 0.0)
            buf[len++] = '-';
        for (int k = nd - 1; k >= d; --k)
            buf[len++] = digits[k];
        if (d > 0) {
            buf[len++] = '.';
            for (int k = d - 1; k >= 0; --k)
                buf[len++] = digits[k];
        }
    } else {
        // Huge values or many decimals: rare, let the C library do it.
        len = std::snprintf(buf, sizeof buf, "%.*f", d, x);
        if (len < 0 || len >= static_cast<int>(sizeof buf)) {
            fillStars(dst, w);
            return;
        }
        // Drops the '-' from results such as "-0.00" so they match the fast path.
        if (buf[0] == '-' && std::strspn(buf + 1, "0.") == static_cast<size_t>(len - 1)) {
            std::memmove(buf, buf + 1, static_cast<size_t>(len));
            --len;
        }
    }
    // 12345.6 with w = 5 and d = 1 needs 7 characters, so it prints "*****".
    if (len > w) {
        fillStars(dst, w);
        return;
    }
    std::memset(dst, ' ', static_cast<size_t>(w - len));
    std::memcpy(dst + (w - len), buf, static_cast<size_t>(len));
}

// ---- nodes ----------------------------------------------------------------------------

struct TextField : Node {
    int offset;
    TextField(int off, int w) : offset(off) { width = extent = w; }
    void text(const char *rec, char *dst) const override
    {
        std::memcpy(dst, rec + offset, static_cast<size_t>(width));
    }
};

struct TextLiteral : Node {
    std::string value;
    explicit TextLiteral(std::string v) : value(std::move(v))
    {
        width = extent = static_cast<int>(value.size());
    }
    void text(const char *, char *dst) const override { std::memcpy(dst, value.data(), value.size()); }
};

// A D column; its text form is DTOS(), which is also what DTOS() yields.
struct DateField : Node {
    int offset;
    int bytes; // stored width, normally 8
    DateField(int off, int w) : offset(off), bytes(std::min(w, kDateWidth))
    {
        type = 'D';
        width = extent = kDateWidth;
    }
    void text(const char *rec, char *dst) const override
    {
        const char *p = rec + offset;
        bool empty = true;
        for (int i = 0; i < bytes && empty; ++i)
            empty = p[i] == ' ' || p[i] == '0' || p[i] == '\0';
        if (empty) {
            std::memset(dst, ' ', kDateWidth);
            return;
        }
        std::memcpy(dst, p, static_cast<size_t>(bytes));
        // A date column stored narrower than 8 bytes is padded with blanks up to 8.
        std::memset(dst + bytes, ' ', static_cast<size_t>(kDateWidth - bytes));
    }
};

struct NumberField : Node {
    int offset;
    int bytes;
    NumberField(int off, int w, int dec) : offset(off), bytes(w)
    {
        type = 'N';
        width = extent = kNumericWidth;
        // Decimals are clamped to 0..15, so a numeric root never asks formatNumber for more.
        decimals = std::clamp(dec, 0, 15);
    }
    double number(const char *rec) const override { return parseNumber(rec + offset, bytes); }
};

struct NumberLiteral : Node {
    double value;
    NumberLiteral(double v, int dec) : value(v)
    {
        type = 'N';
        width = extent = kNumericWidth;
        decimals = dec;
    }
    double number(const char *) const override { return value; }
};

struct Concat : Node {
    std::vector<NodePtr> parts;
    std::vector<int> offsets;
    void text(const char *rec, char *dst) const override
    {
        // Parts write in order, each at its own offset, so a later part overwrites any scratch an
        // earlier part left beyond its width.
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->text(rec, dst + offsets[i]);
    }
};

struct Sum : Node {
    std::vector<NodePtr> parts;
    double number(const char *rec) const override
    {
        double s = 0.0;
        for (const NodePtr &p : parts)
            s += p->number(rec);
        return s;
    }
};

struct Negate : Node {
    NodePtr arg;
    explicit Negate(NodePtr a) : arg(std::move(a))
    {
        type = 'N';
        width = extent = kNumericWidth;
        decimals = arg->decimals;
    }
    double number(const char *rec) const override { return -arg->number(rec); }
};

struct Upper : Node {
    NodePtr arg;
    explicit Upper(NodePtr a) : arg(std::move(a))
    {
        width = arg->width;
        extent = arg->extent;
    }
    void text(const char *rec, char *dst) const override
    {
        arg->text(rec, dst);
        // Only the first width bytes are upper-cased; anything past them is scratch.
        upperInPlace(dst, width);
    }
};

// LEFT, RIGHT and SUBSTR of anything that is not a plain field or literal.
struct Slice : Node {
    NodePtr arg;
    int start;
    Slice(NodePtr a, int s, int len) : arg(std::move(a)), start(s)
    {
        width = len;
        extent = arg->extent;
    }
    void text(const char *rec, char *dst) const override
    {
        // The argument writes its full width at dst, then the wanted bytes move to the front; a
        // start of 0 needs no move.
        arg->text(rec, dst);
        if (start > 0)
            std::memmove(dst, dst + start, static_cast<size_t>(width));
    }
};

struct Str : Node {
    NodePtr arg;
    int digits;
    Str(NodePtr a, int w, int d) : arg(std::move(a)), digits(d) { width = extent = w; }
    void text(const char *rec, char *dst) const override
    {
        formatNumber(arg->number(rec), width, digits, dst);
    }
};

// ---- parser ---------------------------------------------------------------------------

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

enum class Function { Upper, Left, Right, Substr, Str, Dtos };

struct FunctionInfo {
    const char *name;
    Function id;
    int minArgs, maxArgs;
};

constexpr FunctionInfo kFunctions[] = {
    {"UPPER", Function::Upper, 1, 1},   {"LEFT", Function::Left, 2, 2}, {"RIGHT", Function::Right, 2, 2},
    {"SUBSTR", Function::Substr, 2, 3}, {"STR", Function::Str, 1, 3},   {"DTOS", Function::Dtos, 1, 1},
};

class Parser {
public:
    Parser(std::string_view text, const ColumnList &columns) : m_text(text), m_columns(columns) {}

    NodePtr parse()
    {
        skipSpaces();
        if (atEnd())
            fail("expression is empty");
        NodePtr root = parseSum();
        skipSpaces();
        if (!atEnd()) {
            if (peek() == ')')
                fail("unexpected \")\" without a matching \"(\"");
            // Up to 20 characters of the leftover text are quoted.
            fail("unexpected text " + quoted(m_text.substr(m_pos, 20)) + " after the expression");
        }
        return root;
    }

private:
    std::string_view m_text;
    const ColumnList &m_columns;
    size_t m_pos = 0;
    int m_depth = 0;

    [[noreturn]] void fail(const std::string &what) const
    {
        throw DatabaseError("Index expression \"" + std::string(m_text) + "\": " + what);
    }

    static std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skipSpaces()
    {
        while (!atEnd() && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    void enter()
    {
        if (++m_depth > kMaxNesting)
            fail("expression is nested more than " + std::to_string(kMaxNesting) + " levels deep");
    }

    // term { "+" term }, kept flat so long chains cost no recursion.
    NodePtr parseSum()
    {
        std::vector<NodePtr> terms;
        terms.push_back(parseUnary());
        for (;;) {
            skipSpaces();
            if (peek() != '+')
                break;
            ++m_pos;
            terms.push_back(parseUnary());
            // Each new term is compared with the first, so every term shares its type. "NAME + 1"
            // fails, as does adding two dates.
            const char a = terms.front()->type, b = terms.back()->type;
            if (a != b || a == 'D')
                fail("\"+\" needs two character or two numeric operands");
        }
        if (terms.size() == 1)
            return std::move(terms.front());
        if (terms.front()->type == 'N')
            return makeSum(std::move(terms));
        return makeConcat(std::move(terms));
    }

    NodePtr makeSum(std::vector<NodePtr> terms)
    {
        auto sum = std::make_unique<Sum>();
        sum->type = 'N';
        sum->width = sum->extent = kNumericWidth;
        bool constant = true;
        for (const NodePtr &t : terms) {
            // The sum shows the most decimals of any term: 1.5 + a 2-decimal field gives 2.
            sum->decimals = std::max(sum->decimals, t->decimals);
            constant = constant && dynamic_cast<const NumberLiteral *>(t.get()) != nullptr;
        }
        sum->parts = std::move(terms);
        if (constant) // so that STR(x, 5+3) reads as a literal width
            return std::make_unique<NumberLiteral>(sum->number(nullptr), sum->decimals);
        return sum;
    }

    NodePtr makeConcat(std::vector<NodePtr> terms)
    {
        auto cat = std::make_unique<Concat>();
        int64_t offset = 0, extent = 0;
        for (const NodePtr &t : terms) {
            // Extent is the furthest byte any part may touch. For widths 10 and 5 where the second
            // has extent 20, offsets are 0 and 10, width is 15 and extent is 30.
            extent = std::max(extent, offset + t->extent);
            cat->offsets.push_back(static_cast<int>(offset));
            offset += t->width;
            // Checking after each addition keeps offset far below int range before it is cast.
            if (offset > kMaxText)
                fail("the result is longer than " + std::to_string(kMaxText) + " characters");
        }
        if (extent > kMaxExtent)
            fail("expression is too large");
        cat->width = static_cast<int>(offset);
        cat->extent = static_cast<int>(extent);
        cat->parts = std::move(terms);
        return cat;
    }

    NodePtr parseUnary()
    {
        bool negative = false, sign = false;
        for (;;) {
            skipSpaces();
            if (peek() != '-' && peek() != '+')
                break;
            // A run of signs folds into one: "--X" is positive and "+-X" negative.
            negative ^= peek() == '-';
            sign = true;
            ++m_pos;
        }
        NodePtr operand = parsePrimary();
        if (!sign)
            return operand;
        if (operand->type != 'N')
            fail("a sign needs a numeric operand");
        if (!negative)
            return operand;
        // Negating a literal in place keeps it a NumberLiteral, so it can still fold into a
        // constant sum.
        if (auto *lit = dynamic_cast<NumberLiteral *>(operand.get())) {
            lit->value = -lit->value;
            return operand;
        }
        return std::make_unique<Negate>(std::move(operand));
    }

    NodePtr parsePrimary()
    {
        skipSpaces();
        if (atEnd())
            fail("expression ends too early");
        const char c = peek();
        if (c == '"' || c == '\'' || c == '[')
            return parseString();
        // A number may also begin with a point, as in ".5".
        if (isDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && isDigit(m_text[m_pos + 1])))
            return parseNumberLiteral();
        if (c == '(') {
            ++m_pos;
            // Each enter() is matched by the decrement after the closing parenthesis, so m_depth
            // counts only open levels.
            enter();
            NodePtr inner = parseSum();
            expectClose();
            --m_depth;
            return inner;
        }
        if (isIdentStart(c))
            return parseName();
        // Control and non-ASCII characters are reported in hex, e.g. 0x09.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
            fail(std::string("unexpected character ") + hex);
        }
        fail("unexpected " + quoted(std::string(1, c)));
    }

    void expectClose()
    {
        skipSpaces();
        if (peek() != ')')
            fail("missing \")\"");
        ++m_pos;
    }

    NodePtr parseString()
    {
        const char open = m_text[m_pos];
        // Quotes, apostrophes and brackets delimit text with no escapes; "[it's]" gives it's.
        const char close = open == '[' ? ']' : open;
        const size_t end = m_text.find(close, m_pos + 1);
        if (end == std::string_view::npos)
            fail("text starting at position " + std::to_string(m_pos + 1) + " is not closed with " +
                 quoted(std::string(1, close)));
        std::string value(m_text.substr(m_pos + 1, end - m_pos - 1));
        m_pos = end + 1;
        if (static_cast<int64_t>(value.size()) > kMaxText)
            fail("text is longer than " + std::to_string(kMaxText) + " characters");
        return std::make_unique<TextLiteral>(std::move(value));
    }

    NodePtr parseNumberLiteral()
    {
        const size_t start = m_pos;
        while (!atEnd() && isDigit(peek()))
            ++m_pos;
        int decimals = 0;
        // A point is part of the number only when a digit follows it.
        if (peek() == '.' && m_pos + 1 < m_text.size() && isDigit(m_text[m_pos + 1])) {
            ++m_pos;
            while (!atEnd() && isDigit(peek())) {
                ++m_pos;
                ++decimals;
            }
        }
        // Rejects forms such as "12AB" or "1.2.3"; the quoted text includes the offending
        // character.
        if (isIdentStart(peek()) || peek() == '.')
            fail("malformed number " + quoted(m_text.substr(start, m_pos - start + 1)));
        const double value = parseNumber(m_text.data() + start, static_cast<int>(m_pos - start));
        return std::make_unique<NumberLiteral>(value, std::min(decimals, 15));
    }

    NodePtr parseName()
    {
        const size_t start = m_pos;
        while (!atEnd() && isIdentChar(peek()))
            ++m_pos;
        const std::string_view name = m_text.substr(start, m_pos - start);
        // Spaces may separate a function name from "(", so "UPPER (NAME)" is a call; otherwise the
        // position rewinds to just after the name.
        const size_t afterName = m_pos;
        skipSpaces();
        if (peek() == '(')
            return parseCall(name);
        m_pos = afterName;
        return columnNode(name);
    }

    NodePtr columnNode(std::string_view name)
    {
        const int index = findColumn(m_columns, name);
        if (index < 0)
            fail("unknown field name " + quoted(name));
        const Column &col = m_columns[static_cast<size_t>(index)];
        if (col.width < 0 || col.offset < 0)
            fail("field " + quoted(col.name) + " has an invalid size or position");
        // N and F columns are numeric and D columns are dates; every other type is copied as raw
        // character bytes.
        switch (col.type) {
        case 'N':
        case 'F':
            return std::make_unique<NumberField>(col.offset, col.width, col.decimals);
        case 'D':
            return std::make_unique<DateField>(col.offset, col.width);
        default:
            if (col.width > kMaxText)
                fail("field " + quoted(col.name) + " is too wide");
            return std::make_unique<TextField>(col.offset, col.width);
        }
    }

    NodePtr parseCall(std::string_view name)
    {
        const FunctionInfo *fn = nullptr;
        // Names match regardless of case, so "upper" and "Upper" both find UPPER.
        for (const FunctionInfo &f : kFunctions)
            if (equalsNoCase(name, f.name))
                fn = &f;
        if (!fn)
            fail("unknown function " + quoted(name));
        ++m_pos; // "("
        enter();
        std::vector<NodePtr> args;
        skipSpaces();
        // An empty argument list is allowed here so that the count check below reports it.
        if (peek() != ')') {
            for (;;) {
                args.push_back(parseSum());
                skipSpaces();
                if (peek() != ',')
                    break;
                ++m_pos;
            }
        }
        expectClose();
        --m_depth;

        const int n = static_cast<int>(args.size());
        if (n < fn->minArgs || n > fn->maxArgs) {
            // Gives messages such as "SUBSTR takes 2 or 3 arguments" and "STR takes 1 to 3
            // arguments".
            std::string want = std::to_string(fn->minArgs);
            if (fn->maxArgs != fn->minArgs)
                want += (fn->maxArgs == fn->minArgs + 1 ? " or " : " to ") + std::to_string(fn->maxArgs);
            fail(std::string(fn->name) + " takes " + want + (fn->maxArgs == 1 ? " argument" : " arguments") +
                 ", not " + std::to_string(n));
        }
        // Every function takes at least one argument, so args[0] exists once the count check
        // passes.
        const char firstType = args[0]->type;
        auto needType = [&](char t, const char *what) {
            if (firstType != t)
                fail(std::string(fn->name) + " needs a " + what + " argument");
        };
        switch (fn->id) {
        case Function::Upper:
            needType('C', "character");
            return makeUpper(std::move(args[0]));
        case Function::Dtos:
            needType('D', "date");
            // A date node's text is already its DTOS() form, so retyping it to 'C' is the whole
            // conversion.
            args[0]->type = 'C'; // a date's text form is already DTOS()
            return std::move(args[0]);
        case Function::Str: {
            needType('N', "numeric");
            // STR defaults to width 10 and 0 decimals.
            const int w = n > 1 ? literalArg(*args[1], fn->name, "width", 0, kMaxArgument) : 10;
            const int d = n > 2 ? literalArg(*args[2], fn->name, "decimals", 0, kMaxArgument) : 0;
            return std::make_unique<Str>(std::move(args[0]), w, d);
        }
        case Function::Left: {
            needType('C', "character");
            const int len = literalArg(*args[1], fn->name, "length", 0, kMaxArgument);
            return makeSlice(std::move(args[0]), 0, len);
        }
        case Function::Right: {
            needType('C', "character");
            const int argWidth = args[0]->width;
            // RIGHT(X, 5) on an 8-wide X starts at 3 and keeps 5 bytes; a length beyond the width
            // keeps the whole argument.
            const int len = std::min(literalArg(*args[1], fn->name, "length", 0, kMaxArgument), argWidth);
            return makeSlice(std::move(args[0]), argWidth - len, len);
        }
        case Function::Substr: {
            needType('C', "character");
            // SUBSTR's start is 1-based. With no length it asks for kMaxStart bytes, which
            // makeSlice clips to the rest of the argument.
            const int start = literalArg(*args[1], fn->name, "start", 1, kMaxStart) - 1;
            const int len = n > 2 ? literalArg(*args[2], fn->name, "length", 0, kMaxArgument) : kMaxStart;
            return makeSlice(std::move(args[0]), start, len);
        }
        }
        fail("internal error");
    }

    int literalArg(const Node &arg, const char *fn, const char *what, int lo, int hi) const
    {
        const auto *lit = dynamic_cast<const NumberLiteral *>(&arg);
        const std::string range = std::string(fn) + " " + what + " must be a whole number from " +
                                  std::to_string(lo) + " to " + std::to_string(hi);
        if (!lit)
            fail(range + " written as a number, not an expression");
        // Values such as 3.5, -1, or anything above hi are rejected.
        if (lit->value < lo || lit->value > hi || lit->value != std::floor(lit->value))
            fail(range);
        return static_cast<int>(lit->value);
    }

    static NodePtr makeUpper(NodePtr arg)
    {
        // Upper-cases a text literal while compiling, so no node is left to run per record.
        if (auto *lit = dynamic_cast<TextLiteral *>(arg.get())) {
            upperInPlace(lit->value.data(), lit->width);
            return arg;
        }
        return std::make_unique<Upper>(std::move(arg));
    }

    // Keys come out as long as dBase makes them: a slice never reaches past its argument.
    static NodePtr makeSlice(NodePtr arg, int start, int len)
    {
        // SUBSTR(NAME, 5, 10) on an 8-wide NAME gives start 4 and len min(10, 4) = 4.
        start = std::min(start, arg->width);
        len = std::min(len, arg->width - start);
        if (auto *field = dynamic_cast<TextField *>(arg.get())) {
            // Slicing a field only moves its offset and narrows its width, so nothing is copied
            // when evaluating.
            field->offset += start;
            field->width = field->extent = len;
            return arg;
        }
        if (auto *lit = dynamic_cast<TextLiteral *>(arg.get()))
            return std::make_unique<TextLiteral>(
                lit->value.substr(static_cast<size_t>(start), static_cast<size_t>(len)));
        // A slice covering the whole argument is the argument itself.
        if (start == 0 && len == arg->width)
            return arg;
        return std::make_unique<Slice>(std::move(arg), start, len);
    }
};

} // namespace

IndexExpression IndexExpression::compile(std::string_view text, const ColumnList &columns)
{
    IndexExpression e;
    e.m_text = std::string(text);
    e.m_root = Parser(e.m_text, columns).parse();
    return e;
}

IndexExpression::IndexExpression(IndexExpression &&) noexcept = default;
IndexExpression &IndexExpression::operator=(IndexExpression &&) noexcept = default;
IndexExpression::~IndexExpression() = default;

char IndexExpression::resultType() const
{
    // Without a compiled tree the expression reports type 'C' and width 0.
    return m_root ? m_root->type : 'C';
}

int IndexExpression::width() const
{
    return m_root ? m_root->width : 0;
}

void IndexExpression::evaluate(const char *record, std::string &out) const
{
    if (!m_root) {
        out.clear();
        return;
    }
    const Node &root = *m_root;
    // Grows only the first time; later calls reuse the buffer without touching the heap.
    const size_t room = static_cast<size_t>(std::max(root.extent, root.width));
    if (out.size() < room)
        out.resize(room);
    if (root.type == 'N')
        formatNumber(root.number(record), kNumericWidth, root.decimals, out.data());
    else
        root.text(record, out.data());
    // Cuts off the scratch bytes, so the key is exactly width bytes long.
    out.resize(static_cast<size_t>(root.width));
}

std::string IndexExpression::evaluate(const char *record) const
{
    std::string out;
    evaluate(record, out);
    return out;
}

} // namespace db

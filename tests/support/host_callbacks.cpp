// The test host's callbacks and helpers; see host_callbacks.h.
#include "host_callbacks.h"

#include <cstdlib>
#include <cstring>

#include "regexp_utf8.hpp"

namespace host {

namespace {

// One 16-bit character in UTF-8 (a lone surrogate in the codec's lossless form).
void AppendUtf8(std::string &out, char16_t c) {
    // The encoder sees a text of one unit, so a surrogate never finds its partner here, even when
    // two %C directives print a pair.
    const regexp::Utf8Char utf8 = regexp::encode_utf8_char(&c, 1, 0);
    out.append(utf8.bytes, utf8.length);
}

void RE_CALL LogCallback(int level, REE_RETCODE code, const char *message) {
    Host &h = Host::Get();
    // The line is recorded before the fault is tested, so a call that throws still leaves its
    // line. A null message is replaced because std::string cannot be built from a null pointer.
    h.log.push_back({level, code, message ? message : "(null)"});
    if (h.logFault.Hit())
        throw HostFault{"log"};
}

void *RE_CALL MallocCallback(size_t size) {
    Host &h = Host::Get();
    ++h.mallocCalls;
    h.mallocSizes.push_back(size);
    if (h.mallocFault.Hit()) {
        // Hit has already used up the plan, but the kind of fault stays set, so Throws can still
        // be asked.
        if (h.mallocFault.Throws())
            throw HostFault{"malloc"};
        return nullptr;
    }
    // malloc(0) may return null, which would look like a failed allocation, so one byte is asked
    // for; the live table still keeps the size 0.
    void *block = std::malloc(size ? size : 1);
    if (block)
        h.live.emplace(block, size);
    return block;
}

void RE_CALL FreeCallback(void *block) {
    Host &h = Host::Get();
    ++h.freeCalls;
    // Thrown before the lookup, so the block stays in the live table and counts as a leak unless
    // it is freed again.
    if (h.freeFault.Hit())
        throw HostFault{"free"};
    auto it = h.live.find(block);
    // Null is never entered in the table, so freeing null counts as a bad free too.
    if (it == h.live.end()) {
        ++h.badFrees;
        return;
    }
    // Read while the block still exists. A block of fewer than four bytes leaves the previous
    // value in place.
    if (it->second >= sizeof(uint32_t))
        std::memcpy(&h.lastFreedMagic, block, sizeof(uint32_t));
    h.live.erase(it);
    std::free(block);
}

void RE_CALL Reserved() {
    ++Host::Get().reservedCalls;
}

uint32_t RE_CALL FoldcaseCallback(uint32_t c) {
    Host &h = Host::Get();
    ++h.foldcaseCalls;
    if (h.foldcaseFault.Hit())
        throw HostFault{"foldcase"};
    if (h.foldcaseMapping)
        return h.foldcaseMapping(c);
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

void RE_CALL DumpCallback(const char *format, ...) {
    Host &h = Host::Get();
    va_list args;
    // FormatDump reads the arguments through the list, and va_end runs before the fault below can
    // throw. The piece is recorded by then, so a throwing call still shows in the dump.
    va_start(args, format);
    std::string piece = FormatDump(format, args);
    va_end(args);
    h.dumpFormats.push_back(format);
    h.dumpPieces.push_back(piece);
    h.dump += piece;
    if (h.dumpFault.Hit())
        throw HostFault{"dump"};
}

// Widens to at least width and never cuts. Left alignment overrides zero fill, as in printf.
std::string Pad(std::string digits, bool zeroFill, bool left, int width) {
    int missing = width - static_cast<int>(digits.size());
    if (missing <= 0)
        return digits;
    if (left)
        return digits + std::string(missing, ' ');
    if (!zeroFill)
        return std::string(missing, ' ') + digits;
    // Zeros go between the sign and the digits: "-5" at width 4 becomes "-005".
    size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    return digits.substr(0, sign) + std::string(missing, '0') + digits.substr(sign);
}

std::string InBase(uint32_t value, unsigned base, bool upper) {
    const char *digitChars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // The body runs at least once, so 0 gives "0". Digits come out lowest first and are put in
    // front: 26 in base 16 gives 'a', then '1', hence "1a".
    do {
        out.insert(out.begin(), digitChars[value % base]);
        value /= base;
    } while (value);
    return out;
}

}  // namespace

RString W(std::u16string_view text) {
    return RString(text.begin(), text.end());
}

RString WFromBytes(std::string_view bytes) {
    RString out;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended: 0xE9
    // becomes 0x00E9.
    for (unsigned char b : bytes)
        out += static_cast<RE_WCHAR>(b);
    return out;
}

std::string Utf8(const RE_WCHAR *text) {
    std::string out;
    if (!text)
        return "(null)";
    // The units are gathered first because the encoder needs the whole text to join a surrogate
    // pair; the loop below then advances by the number of units it consumed.
    std::u16string units;
    for (; *text; ++text)
        units += static_cast<char16_t>(*text);
    for (size_t i = 0; i < units.size();) {
        const regexp::Utf8Char utf8 = regexp::encode_utf8_char(units.data(), units.size(), i);
        out.append(utf8.bytes, utf8.length);
        i += utf8.units;
    }
    return out;
}

std::string Utf8(const RString &text) {
    // Passed as a C string, so the output stops at the first zero character, even one inside the
    // string.
    return Utf8(text.c_str());
}

std::ostream &operator<<(std::ostream &out, const LogLine &line) {
    return out << "{level " << line.level << ", code " << static_cast<int>(line.code) << ", \""
               << line.message << "\"}";
}

std::string FormatDump(const char *format, va_list args) {
    std::string out;
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        bool zeroFill = false, left = false;
        // Flags are read before the width, so a leading zero is a flag and later ones are digits:
        // "%010d" gives zero fill and width 10.
        for (++p; *p == '0' || *p == '-'; ++p)
            (*p == '0' ? zeroFill : left) = true;
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + (*p - '0');
        switch (*p) {
        case 'd':
        case 'i':
            out += Pad(std::to_string(va_arg(args, int)), zeroFill, left, width);
            break;
        case 'u':
            out += Pad(std::to_string(va_arg(args, unsigned)), zeroFill, left, width);
            break;
        case 'x':
        case 'X':
            out += Pad(InBase(va_arg(args, unsigned), 16, *p == 'X'), zeroFill, left, width);
            break;
        case 's': {
            const char *s = va_arg(args, const char *);
            // Zero fill is turned off for text, which is padded with spaces only.
            out += Pad(s ? s : "(null)", false, left, width);
            break;
        }
        case 'c':
            // A char reaches a variadic function as an int, so it must be read as one. Neither %c
            // nor %C applies the width.
            out += static_cast<char>(va_arg(args, int));
            break;
        case 'C': {
            std::string c;
            AppendUtf8(c, static_cast<char16_t>(va_arg(args, int)));
            out += c;
            break;
        }
        case '%':
            out += '%';
            break;
        default:
            // The type of the argument is unknown, so the later ones cannot be read either. A
            // format that ends after '%' also lands here, and returning keeps the loop from
            // stepping past the terminator.
            return out + "<bad format>";
        }
    }
    return out;
}

Host &Host::Get() {
    // Built at the first call, so the host exists whenever a callback or a fixture asks for it.
    static Host instance;
    return instance;
}

RE_CALLBACKS Host::Callbacks() const {
    RE_CALLBACKS table;
    table.log = LogCallback;
    table.malloc = MallocCallback;
    table.free = FreeCallback;
    table.reserved1 = Reserved;
    table.reserved2 = Reserved;
    table.reserved3 = Reserved;
    table.foldcase = FoldcaseCallback;
    table.dump = DumpCallback;
    return table;
}

void Host::Reset() {
    log.clear();
    logFault.Disarm();
    mallocSizes.clear();
    mallocCalls = freeCalls = badFrees = reservedCalls = 0;
    lastFreedMagic = 0;
    mallocFault.Disarm();
    freeFault.Disarm();
    foldcaseCalls = 0;
    foldcaseMapping = nullptr;
    foldcaseFault.Disarm();
    dump.clear();
    dumpFormats.clear();
    dumpPieces.clear();
    dumpFault.Disarm();
}

std::vector<std::string> Host::LogMessages() const {
    std::vector<std::string> messages;
    for (const LogLine &line : log)
        messages.push_back(line.message);
    return messages;
}

std::vector<LogLine> Host::Reports() const {
    std::vector<LogLine> reports;
    for (const LogLine &line : log)
        if (line.level != RE_LOG_TRACE)
            reports.push_back(line);
    return reports;
}

}  // namespace host

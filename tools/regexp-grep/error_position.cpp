// FindErrorPosition: compiles the prefixes of the pattern from the shortest
// on; each compilation is linear in its prefix, so the probe is limited to
// patterns of kMaxProbedLength characters.
#include "error_position.hpp"

namespace grep {

namespace {
constexpr std::size_t kMaxProbedLength = 2000;
}

std::optional<std::size_t> FindErrorPosition(regexp::Session &session, std::u16string_view pattern,
                                             const regexp::Error &error) {
    if (pattern.size() > kMaxProbedLength) return std::nullopt;
    for (std::size_t length = 1; length <= pattern.size(); ++length) {
        try {
            session.compile(pattern.substr(0, length));
        } catch (const regexp::Error &probe) {
            if (probe.code() == error.code() && probe.message() == error.message()) return length - 1;
        }
    }
    return std::nullopt;
}

}  // namespace grep

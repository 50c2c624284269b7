#include "net/socketio/server_address.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsHostChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_';
}

}  // namespace

codec::socketio::ParseResult<ServerAddress> ParseServerAddress(std::string_view url,
                                                               std::string_view engineQuery) {
    using Result = codec::socketio::ParseResult<ServerAddress>;
    ServerAddress address;

    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return Result::Fail("address without a scheme");
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    std::uint16_t defaultPort = 0;
    if (scheme == "ws" || scheme == "http") {
        defaultPort = 80;
    } else if (scheme == "wss" || scheme == "https") {
        address.secure = true;
        defaultPort = 443;
    } else {
        return Result::Fail("unsupported scheme " + scheme);
    }

    std::string_view rest = url.substr(schemeEnd + 3);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);
    }
    const std::size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view pathAndQuery =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        return Result::Fail("user info in the address is not supported");
    }

    // Host, then an optional port.
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Result::Fail("unterminated IPv6 literal");
        address.host.assign(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Result::Fail("junk after IPv6 literal");
            portText = after.substr(1);
            hasPort = true;
        }
        const bool valid = !address.host.empty() &&
                           std::all_of(address.host.begin(), address.host.end(), [](char c) {
                               return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
                           });
        if (!valid) return Result::Fail("invalid IPv6 literal");
    } else {
        const std::size_t colon = authority.find(':');
        address.host.assign(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            hasPort = true;
        }
        if (address.host.empty() || !std::all_of(address.host.begin(), address.host.end(), IsHostChar)) {
            return Result::Fail("invalid host");
        }
    }

    address.port = defaultPort;
    if (hasPort) {
        if (portText.empty() || portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return Result::Fail("invalid port");
        }
        const unsigned long port = std::stoul(std::string(portText));
        if (port == 0 || port > 65535) return Result::Fail("invalid port");
        address.port = static_cast<std::uint16_t>(port);
    }

    const bool bracketed = address.host.find(':') != std::string::npos;
    address.hostHeader = bracketed ? "[" + address.host + "]" : address.host;
    if (address.port != defaultPort) address.hostHeader += ":" + std::to_string(address.port);

    std::string_view path = pathAndQuery;
    std::string_view query;
    if (const std::size_t mark = pathAndQuery.find('?'); mark != std::string_view::npos) {
        path = pathAndQuery.substr(0, mark);
        query = pathAndQuery.substr(mark + 1);
    }
    for (const char c : pathAndQuery) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return Result::Fail("control character or space in the address");
        }
    }
    address.target = (path.empty() || path == "/") ? "/socket.io/" : std::string(path);
    std::string fullQuery(query);
    if (!engineQuery.empty()) {
        if (!fullQuery.empty()) fullQuery += '&';
        fullQuery.append(engineQuery);
    }
    if (!fullQuery.empty()) address.target += "?" + fullQuery;
    return Result::Ok(std::move(address));
}

}  // namespace net

// Each scanner on real-looking positives and on the near misses that must
// stay unmatched.
#include "text/SecretScanners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clipvane {
namespace {

// "kind:matched text" for every match in `line`.
std::vector<std::string> Found(const std::string& line) {
    std::vector<std::string> out;
    for (const SecretSpan& s : ScanLine(line))
        out.push_back(std::string(SecretKindName(s.kind)) + ":" + line.substr(s.begin, s.end - s.begin));
    return out;
}

using Strings = std::vector<std::string>;

TEST(SecretScannersTest, ChecksumsOfCardsAndIbans) {
    EXPECT_TRUE(LuhnValid("4111111111111111"));
    EXPECT_TRUE(LuhnValid("79927398713"));
    EXPECT_FALSE(LuhnValid("4111111111111112"));
    EXPECT_FALSE(LuhnValid("41111111a1111111"));
    EXPECT_FALSE(LuhnValid(""));
    EXPECT_TRUE(IbanValid("DE89370400440532013000"));
    EXPECT_TRUE(IbanValid("GB82WEST12345698765432"));
    EXPECT_FALSE(IbanValid("DE89370400440532013001"));
    EXPECT_FALSE(IbanValid("DE8937040044"));
    EXPECT_NEAR(EntropyBits("abcd"), 2.0, 1e-9);
    EXPECT_NEAR(EntropyBits("aaaa"), 0.0, 1e-9);
}

TEST(SecretScannersTest, AddressesAndNearMisses) {
    EXPECT_EQ(Found("mail alice.smith+work@example.co.uk today"), Strings{"email:alice.smith+work@example.co.uk"});
    EXPECT_EQ(Found("from 10.0.0.254 to 192.168.1.1."), (Strings{"ipv4:10.0.0.254", "ipv4:192.168.1.1"}));
    EXPECT_EQ(Found("link fe80::1ff:fe23:4567:890a up"), Strings{"ipv6:fe80::1ff:fe23:4567:890a"});
    EXPECT_EQ(Found("2001:0db8:85a3:0000:0000:8a2e:0370:7334"),
              Strings{"ipv6:2001:0db8:85a3:0000:0000:8a2e:0370:7334"});
    EXPECT_EQ(Found("ether 00:1A:2b:3C:4d:5E"), Strings{"mac:00:1A:2b:3C:4d:5E"});
    EXPECT_EQ(Found("hw 0011.22aa.bbcc"), Strings{"mac:0011.22aa.bbcc"});
    // Near misses: a handle, a bad octet, a version, a time, C++ scopes, short groups.
    EXPECT_TRUE(Found("ping @alice or user@localhost").empty());
    EXPECT_TRUE(Found("256.1.1.1 and 1.2.3 and version 1.2.3.4.5").empty());
    EXPECT_TRUE(Found("at 12:30:45 call std::vector::size").empty());
    EXPECT_TRUE(Found("00:1A:2B:3C:4D and 1:2:3:4:5:6:7").empty());
}

TEST(SecretScannersTest, NumbersThatPassTheirChecks) {
    EXPECT_EQ(Found("card 4111 1111 1111 1111 exp"), Strings{"card:4111 1111 1111 1111"});
    EXPECT_EQ(Found("5500-0000-0000-0004"), Strings{"card:5500-0000-0000-0004"});
    EXPECT_EQ(Found("IBAN DE89 3704 0044 0532 0130 00 BIC"), Strings{"iban:DE89 3704 0044 0532 0130 00"});
    EXPECT_EQ(Found("call +44 20 7946 0958 now"), Strings{"phone:+44 20 7946 0958"});
    EXPECT_EQ(Found("tel: +1 (415) 555-2671"), Strings{"phone:+1 (415) 555-2671"});
    // A 16-digit number failing Luhn, too few digits, all zeros, a bad IBAN, a short "+".
    EXPECT_TRUE(Found("order 4111 1111 1111 1112").empty());
    EXPECT_TRUE(Found("id 411111111111 and 0000 0000 0000 0000").empty());
    EXPECT_EQ(Found("DE89 3704 0044 0532 0130 02 and GB82 WEST 1234 5698 7654 31"), Strings{});
    EXPECT_TRUE(Found("score +12 and 3+4 and +1 555").empty());
}

TEST(SecretScannersTest, TokensAndKeys) {
    const std::string jwt =
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";
    EXPECT_EQ(Found("Bearer " + jwt), Strings{"jwt:" + jwt});
    EXPECT_EQ(Found("-----BEGIN RSA PRIVATE KEY-----"), Strings{"private-key:-----BEGIN RSA PRIVATE KEY-----"});
    EXPECT_EQ(Found("id AKIAIOSFODNN7EXAMPLE"), Strings{"key:AKIAIOSFODNN7EXAMPLE"});
    EXPECT_EQ(Found("ghp_aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789"),
              Strings{"key:ghp_aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789"});
    EXPECT_EQ(Found("xoxb-123456789012-abcdefABCDEF"), Strings{"key:xoxb-123456789012-abcdefABCDEF"});
    EXPECT_EQ(Found("sk_live_4eC39HqLyjWDarjtT1zdp7dc"), Strings{"key:sk_live_4eC39HqLyjWDarjtT1zdp7dc"});
    EXPECT_EQ(Found("AIzaSyDaGmWKa4JsXZ-HjGw7ISLn_3namBGewQe"), Strings{"key:AIzaSyDaGmWKa4JsXZ-HjGw7ISLn_3namBGewQe"});
    EXPECT_EQ(Found("token Xk9fQ2mZ7pL4vB8nR1tY6wC3"), Strings{"random:Xk9fQ2mZ7pL4vB8nR1tY6wC3"});
    EXPECT_EQ(Found("sha 3f786850e387550fdab836ed7e6dc881de23001b"),
              Strings{"random:3f786850e387550fdab836ed7e6dc881de23001b"});
    // Near misses: bare prefixes, a public key block, words and identifiers.
    EXPECT_EQ(Found("AKIA ghp_short sk_live_ xoxb- eyJhbGci.eyJzdWIi.x"), Strings{});
    EXPECT_TRUE(Found("-----BEGIN PUBLIC KEY-----").empty());
    EXPECT_TRUE(Found("internationalization ReadConfigurationFile2024 /usr/share/doc/packages").empty());
}

TEST(SecretScannersTest, UrlsWithCredentials) {
    EXPECT_EQ(Found("clone https://bob:hunter2@git.example.com/repo.git"),
              Strings{"url-secret:https://bob:hunter2@git.example.com/repo.git"});
    EXPECT_EQ(Found("GET https://api.example.com/v1?user=7&access_token=abcd1234"),
              Strings{"url-secret:https://api.example.com/v1?user=7&access_token=abcd1234"});
    EXPECT_TRUE(Found("see https://example.com/search?q=test&page=2 and ssh://git@host/x").empty());
}

TEST(SecretScannersTest, LongAndHostileLinesStayLinear) {
    // Many '@', digits and colons with nothing valid: each scanner must give
    // up quickly at each position instead of rescanning the line.
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "a@1:2.";
    EXPECT_TRUE(Found(line).empty());
    const std::string digits(100000, '4');
    EXPECT_TRUE(Found(digits).empty());
}

}  // namespace
}  // namespace clipvane

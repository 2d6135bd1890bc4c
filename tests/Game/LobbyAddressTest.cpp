/*
 * Feeds tables of texts to two small parsers: one turns clipboard text into an address, a port or
 * an error status, the other turns a fixed-size name field from a peer into printable text. Each
 * row names an input and its full expected result.
 */
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include "Game/LobbyAddress.hpp"
#include "Game/LobbyPeerText.hpp"

using namespace Emberlattice;

TEST(LobbyAddressTest, ClipboardTextsGiveAddressPortOrError)
{
	// The ip and port count for VALID rows alone; the other rows carry placeholders that are not
	// compared.
	struct Case {
		const char *text;
		LobbyAddress::Status status;
		sf::IpAddress ip;
		unsigned short port;
	};
	const sf::IpAddress loopback{127, 0, 0, 1};
	const auto valid = LobbyAddress::VALID;
	const auto invalid = LobbyAddress::INVALID;
	const auto empty = LobbyAddress::EMPTY;
	// Without a colon the port is 10800. Blanks around the whole text are dropped, and so is one
	// before the port digits, but one before the colon is refused. 65535 is the highest port;
	// 65536 gives INVALID and does not wrap to 0.
	const Case cases[] = {
		{"127.0.0.1", valid, loopback, 10800},
		{"127.0.0.1\n", valid, loopback, 10800},
		{" \t127.0.0.1\r\n", valid, loopback, 10800},
		{"192.168.1.20:65535", valid, {192, 168, 1, 20}, 65535},
		{"10.0.0.2:0", valid, {10, 0, 0, 2}, 0},
		{"10.0.0.2: 4000", valid, {10, 0, 0, 2}, 4000},
		{"10.0.0.2:4000\n", valid, {10, 0, 0, 2}, 4000},
		// The port is read up to its first non-digit.
		{"10.0.0.2:4000abc", valid, {10, 0, 0, 2}, 4000},
		{"255.255.255.255", valid, sf::IpAddress::Broadcast, 10800},
		{"127.0.0.1:65536", invalid, {}, 0},
		{"127.0.0.1:99999999999999999999", invalid, {}, 0},
		{"127.0.0.1:x", invalid, {}, 0},
		{"127.0.0.1:", invalid, {}, 0},
		{"127.0.0.1:-1", invalid, {}, 0},
		// A resolver would take each of these for 127.0.0.1: no lookup happens.
		{"localhost", invalid, {}, 0},
		{"localhost:10800", invalid, {}, 0},
		{"127.1", invalid, {}, 0},
		{"0x7f.0.0.1", invalid, {}, 0},
		{"0127.0.0.1", invalid, {}, 0},
		{"256.0.0.1", invalid, {}, 0},
		{"1.2.3.4.5", invalid, {}, 0},
		{"1.2..4", invalid, {}, 0},
		{"1.2.3.4 :80", invalid, {}, 0},
		{"1.2.3.4\n5.6.7.8", invalid, {}, 0},
		{"", empty, {}, 0},
		{" \r\n\t", empty, {}, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::string("text \"") + c.text + "\"");

		auto address = LobbyAddress::parse(c.text);

		EXPECT_EQ(address.status, c.status);
		if (c.status == valid) {
			EXPECT_EQ(address.ip, c.ip);
			EXPECT_EQ(address.port, c.port);
		}
	}
}

TEST(LobbyAddressTest, PeerTextsAreBoundedAndPrintable)
{
	struct Case {
		const char *name;
		std::string field;
		std::string expected;
	};
	// Fills the field exactly, leaving no room for a terminating zero.
	const std::string full32(32, 'N');
	// The field is a std::string because a row may hold a zero byte: "bob", the zero and "mallory"
	// make 11 bytes.
	const Case cases[] = {
		{"short, zero-filled", "alice", "alice"},
		{"stops at the first zero", std::string("bob\0mallory", 11), "bob"},
		{"32 bytes without a zero", full32, full32},
		{"line breaks and escapes replaced", "a\nb\rc\x1b[2Jd\x7f", "a?b?c?[2Jd?"},
		{"non-ASCII bytes kept", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);

		// The field is followed by bytes that must never be read.
		struct {
			char field[32];
			char after[8];
		} packet;

		// X everywhere first, then zeros in the field alone. If the 32-byte row were read too far,
		// X characters would appear at the end of its result.
		std::memset(&packet, 'X', sizeof(packet));
		std::memset(packet.field, 0, sizeof(packet.field));
		std::memcpy(packet.field, c.field.data(), std::min(c.field.size(), sizeof(packet.field)));
		EXPECT_EQ(boundedPeerText(packet.field), c.expected);
	}
}

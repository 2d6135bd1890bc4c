#include <array>
#include "Game/LobbyAddress.hpp"

namespace Emberlattice
{
	namespace
	{
		bool isBlank(char c)
		{
			return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
		}

		bool isDigit(char c)
		{
			return c >= '0' && c <= '9';
		}

		std::string_view trimmed(std::string_view text)
		{
			while (!text.empty() && isBlank(text.front()))
				text.remove_prefix(1);
			while (!text.empty() && isBlank(text.back()))
				text.remove_suffix(1);
			return text;
		}

		/// Reads decimal digits up to the first non-digit; false when there is none or the value passes max.
		bool readNumber(std::string_view &text, unsigned max, unsigned &value)
		{
			if (text.empty() || !isDigit(text.front()))
				return false;
			value = 0;
			while (!text.empty() && isDigit(text.front())) {
				value = value * 10 + static_cast<unsigned>(text.front() - '0');
				if (value > max)
					return false;
				text.remove_prefix(1);
			}
			return true;
		}

		/// Exactly four numbers up to 255 joined by dots, nothing else: the forms a resolver would take
		/// for a name ("localhost", "127.1") are refused instead.
		bool readDotted(std::string_view text, sf::IpAddress &ip)
		{
			std::array<unsigned, 4> parts{};

			for (unsigned i = 0; i < parts.size(); i++) {
				if (i != 0) {
					if (text.empty() || text.front() != '.')
						return false;
					text.remove_prefix(1);
				}
				auto before = text.size();

				// More than three digits would let "0000001" pass as 1.
				if (!readNumber(text, 255, parts[i]) || before - text.size() > 3)
					return false;
			}
			if (!text.empty())
				return false;
			ip = sf::IpAddress(
				static_cast<sf::Uint8>(parts[0]), static_cast<sf::Uint8>(parts[1]),
				static_cast<sf::Uint8>(parts[2]), static_cast<sf::Uint8>(parts[3])
			);
			return true;
		}
	}

	LobbyAddress LobbyAddress::parse(std::string_view text)
	{
		LobbyAddress result;

		text = trimmed(text);
		if (text.empty())
			return result;
		result.status = INVALID;

		auto colon = text.find(':');

		if (!readDotted(text.substr(0, colon), result.ip))
			return result;
		if (colon != std::string_view::npos) {
			auto portText = text.substr(colon + 1);
			unsigned port;

			while (!portText.empty() && isBlank(portText.front()))
				portText.remove_prefix(1);
			if (!readNumber(portText, 65535, port))
				return result;
			result.port = static_cast<unsigned short>(port);
		}
		result.status = VALID;
		return result;
	}
}

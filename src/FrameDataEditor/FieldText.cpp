/*
 * Reads typed text into numbers, pairs and boxes, giving nothing when it does not fit. readDigits
 * splits an integer into sign and magnitude, and readUnsigned and readSigned then apply their own
 * range checks. The pair and box readers cut the text at commas and pass the parts to those number
 * readers or to readFloat.
 */
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include "FrameDataEditor/FieldText.hpp"

namespace Emberlattice::FieldText
{
	namespace
	{
		struct Digits {
			bool negative = false;
			/// The magnitude, or nothing when there were no digits or it needs more than 64 bits.
			std::optional<uint64_t> magnitude;
		};

		/// The C library's reading of a base-10 integer: white space, a sign, the digits.
		Digits readDigits(const std::string &text)
		{
			Digits result;
			size_t i = 0;
			uint64_t value = 0;
			bool any = false;
			bool overflow = false;

			while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
				i++;
			if (i < text.size() && (text[i] == '+' || text[i] == '-'))
				result.negative = text[i++] == '-';
			for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++) {
				unsigned digit = text[i] - '0';

				any = true;
				// Tests before multiplying, so value never wraps. With value 1844674407370955161 a
				// digit 5 still fits (2^64 - 1), while a 6 sets overflow.
				if (value > (UINT64_MAX - digit) / 10)
					overflow = true;
				else
					value = value * 10 + digit;
			}
			if (any && !overflow)
				result.magnitude = value;
			return result;
		}

		/// The two parts of a pair: after the first character up to the first comma, and after it.
		std::array<std::string, 2> splitPair(const std::string &text)
		{
			auto comma = text.find(',');
			auto rest = text.empty() ? std::string() : text.substr(1);

			if (comma == std::string::npos)
				return {rest, text};
			// "(3,-4)" gives "3" and "-4)"; the integer readers stop at the closing parenthesis.
			return {text.substr(1, comma - 1), text.substr(comma + 1)};
		}

		template<typename T, typename Read>
		std::optional<Vector2<T>> readPair(const std::string &text, Read read)
		{
			auto parts = splitPair(text);
			auto x = read(parts[0]);
			auto y = read(parts[1]);

			if (!x || !y)
				return std::nullopt;
			return Vector2<T>(static_cast<T>(*x), static_cast<T>(*y));
		}
	}

	std::optional<uint64_t> readUnsigned(const std::string &text, unsigned bits)
	{
		auto digits = readDigits(text);
		// Shifting a 64-bit value by 64 is undefined, so the full width gets its mask directly.
		uint64_t mask = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;

		if (!digits.magnitude || *digits.magnitude > mask)
			return std::nullopt;
		// The range was checked before negating: at 32 bits "-1" gives 4294967295, but
		// "-4294967296" was refused.
		return digits.negative ? (0 - *digits.magnitude) & mask : *digits.magnitude;
	}

	std::optional<int32_t> readSigned(const std::string &text)
	{
		auto digits = readDigits(text);

		if (!digits.magnitude || *digits.magnitude > (digits.negative ? uint64_t{1} << 31 : INT32_MAX))
			return std::nullopt;
		// Negated in 64 bits because the magnitude 2147483648, allowed only with a minus sign,
		// does not fit in int32_t.
		return static_cast<int32_t>(digits.negative ? -static_cast<int64_t>(*digits.magnitude) : static_cast<int64_t>(*digits.magnitude));
	}

	std::optional<float> readFloat(const std::string &text)
	{
		const char *start = text.c_str();
		char *end = nullptr;

		// strtof sets errno only on an error, so an old ERANGE would make a typed "inf" look like
		// an overflow.
		errno = 0;

		float value = std::strtof(start, &end);

		// "1e50" is refused, whereas a value too small for a float also reports ERANGE but is
		// kept.
		if (end == start || (errno == ERANGE && std::isinf(value)))
			return std::nullopt;
		return value;
	}

	std::optional<Vector2i> readSignedPair(const std::string &text)
	{
		return readPair<int>(text, readSigned);
	}

	std::optional<Vector2u> readUnsignedPair(const std::string &text)
	{
		return readPair<unsigned>(text, [](const std::string &part) { return readUnsigned(part); });
	}

	std::optional<Vector2f> readOptionalPair(const std::string &text)
	{
		auto comma = text.find(',');

		if (text.size() < 3 || text.front() != '(' || text.back() != ')' || comma == std::string::npos)
			return std::nullopt;

		auto x = readFloat(text.substr(1, comma - 1));
		// The count leaves out the closing parenthesis: "(1.5,2)" has size 7 and its comma at 4,
		// so one character is read.
		auto y = readFloat(text.substr(comma + 1, text.size() - comma - 2));

		if (!x || !y)
			return std::nullopt;
		return Vector2f(*x, *y);
	}

	std::optional<Box> readBox(const std::string &text)
	{
		std::array<uint64_t, 4> values;
		size_t start = 1;

		if (text.empty())
			return std::nullopt;
		for (size_t i = 0; i < values.size(); i++) {
			auto comma = i < 3 ? text.find(',', start) : std::string::npos;

			if (i < 3 && comma == std::string::npos)
				return std::nullopt;

			auto value = readUnsigned(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));

			if (!value)
				return std::nullopt;
			values[i] = *value;
			start = comma + 1;
		}
		// A left of "-5" was read as 4294967291 and becomes -5 again here.
		return Box{
			{static_cast<int>(static_cast<uint32_t>(values[0])), static_cast<int>(static_cast<uint32_t>(values[1]))},
			{static_cast<unsigned>(values[2]), static_cast<unsigned>(values[3])}
		};
	}
}

#ifndef EMBERLATTICE_STATEIMAGE_DUMPTEXT_HPP
#define EMBERLATTICE_STATEIMAGE_DUMPTEXT_HPP

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include "LibCore/Vector2.hpp"

/// The value texts of state dump lines.
///
/// A line is the caller's prefix, a label and a value. Integers (and enumerations, by their
/// number) are written in decimal, floating-point numbers with printf's "%f", strings as they are,
/// and a pair (Vector2) as "x, y": its label ends with "(" and the value closes it, so a pair reads
/// "label: (x, y)" and a difference of pairs "label: (x1, y1) vs (x2, y2)".
/// Pure functions, callable from any thread.
namespace Emberlattice::StateImage
{
	std::string text(const std::string &value);
	std::string text(double value);

	template<typename T>
	std::string text(T value) requires std::is_integral_v<T> || std::is_enum_v<T> || std::is_floating_point_v<T>
	{
		if constexpr (std::is_enum_v<T>)
			return text(static_cast<std::underlying_type_t<T>>(value));
		else if constexpr (std::is_floating_point_v<T>)
			return text(static_cast<double>(value));
		else if constexpr (std::is_same_v<T, bool>)
			return std::to_string(static_cast<int>(value));
		else
			return std::to_string(+value);
	}

	template<typename T>
	std::string text(const Vector2<T> &value)
	{
		return text(value.x) + ", " + text(value.y);
	}

	template<typename T>
	constexpr bool isPair = false;
	template<typename T>
	constexpr bool isPair<Vector2<T>> = true;

	/// The byte that holds a saved flag. A dump may be handed any bytes, and a flag's byte other than
	/// 0 or 1 is no bool value: it is read as the byte, never loaded as a bool.
	inline uint8_t flagByte(const bool &flag)
	{
		uint8_t byte;

		std::memcpy(&byte, &flag, 1);
		return byte;
	}

	/// Whether two fields hold the same value (flags by their bytes).
	template<typename T>
	bool same(const T &a, const T &b)
	{
		if constexpr (std::is_same_v<T, bool>)
			return flagByte(a) == flagByte(b);
		else
			return !(a != b);
	}

	/// The value part of a content line.
	template<typename T>
	std::string value(const T &v)
	{
		if constexpr (std::is_same_v<T, bool>)
			return std::to_string(flagByte(v));
		else if constexpr (isPair<T>)
			return text(v) + ")";
		else
			return text(v);
	}

	/// The value part of a difference line: "a vs b".
	template<typename T>
	std::string difference(const T &a, const T &b)
	{
		if constexpr (std::is_same_v<T, bool>)
			return value(a) + " vs " + value(b);
		else if constexpr (isPair<T>)
			return text(a) + ") vs (" + text(b) + ")";
		else
			return text(a) + " vs " + text(b);
	}
}

#endif //EMBERLATTICE_STATEIMAGE_DUMPTEXT_HPP

/*
 * Checks conditions at run time and throws _AssertionFailedException with the condition's source
 * text, place and, for comparisons, both values. The macros do the testing, since only they can
 * capture the expression and the caller's file, line and function; the helper functions compare
 * values and build the message. Message text is put together only after a check has failed.
 */
#ifndef EMBERLATTICE_ASSERT_HPP
#define EMBERLATTICE_ASSERT_HPP

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include "LibCore/AssertionFailedException.hpp"

namespace Emberlattice::AssertDetail
{
	/// Enumerators compare and print as int; everything else as itself.
	template<typename T>
	constexpr decltype(auto) normalize(const T &value)
	{
		// The parentheses in the last return matter: with decltype(auto) they yield a reference to
		// the argument, so types that can't be copied work too. An enumerator comes back as an int
		// by value.
		if constexpr (std::is_enum_v<T>)
			return static_cast<int>(value);
		else
			return (value);
	}

	// Integers are widened first, so character types print as numbers: 'A' gives 65.
	// Floating-point values get six decimals, so two that differ by less can look the same in a
	// message. Other types need an operator<< for streams, or the assertion doesn't compile.
	template<typename T>
	std::string toString(const T &value)
	{
		auto &&v = normalize(value);
		using V = std::decay_t<decltype(v)>;

		if constexpr (std::is_same_v<V, bool>)
			return std::to_string(static_cast<int>(v));
		else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V>)
			return std::to_string(static_cast<unsigned long long>(v));
		else if constexpr (std::is_integral_v<V>)
			return std::to_string(static_cast<long long>(v));
		else if constexpr (std::is_arithmetic_v<V>)
			return std::to_string(v);
		else {
			std::ostringstream stream;

			stream << v;
			return stream.str();
		}
	}

	// Enumerators are turned into int first, so a scoped one can be compared with a plain number.
	// Mixed signs follow the built-in rule: with a 32-bit int, -1 equals 4294967295u, as both
	// become unsigned. Types that aren't arithmetic use their own ==.
	template<typename A, typename B>
	constexpr bool equal(const A &a, const B &b)
	{
		auto &&na = normalize(a);
		auto &&nb = normalize(b);
		using NA = std::decay_t<decltype(na)>;
		using NB = std::decay_t<decltype(nb)>;

		// The built-in a == b, usual arithmetic conversions included, without the sign-compare warning.
		if constexpr (std::is_arithmetic_v<NA> && std::is_arithmetic_v<NB>) {
			using Common = std::common_type_t<NA, NB>;

			return static_cast<Common>(na) == static_cast<Common>(nb);
		} else
			return na == nb;
	}

	/// A source path from the repository root ("src/LibCore/..."): the compiler spells it absolute,
	/// relative to the build folder (compiler caches rewrite paths so) or from the root, and the last
	/// component naming one of the tree's top folders starts the repository part. Other paths stay whole.
	constexpr std::string_view sourcePath(std::string_view file)
	{
		size_t start = std::string_view::npos;

		// Every match of every folder is tried and the one furthest right wins, whatever the order
		// of this list: "/work/src/game/tests/a.cpp" gives "tests/a.cpp". A match must start the
		// path or follow a slash, so "mysrc/" doesn't count.
		for (std::string_view top : {"src/", "tests/", "bench/", "fuzz/", "tools/"})
			for (size_t at = file.find(top); at != std::string_view::npos; at = file.find(top, at + 1))
				if ((at == 0 || file[at - 1] == '/') && (start == std::string_view::npos || at > start))
					start = at;
		return start == std::string_view::npos ? file : file.substr(start);
	}

	inline std::string location(const char *file, int line, const char *function)
	{
		return std::string(" failed in ") + std::string(sourcePath(file)) + " at line " + std::to_string(line) + " in " + function;
	}
}

// The do/while (0) makes the macro a single statement that takes a semicolon, so it fits an
// if/else without braces.
#define DEBUG_ASSERT(cond) do {                                                                             \
	if (!(cond))                                                                                            \
		throw _AssertionFailedException("Debug Assertion " #cond +                                          \
			::Emberlattice::AssertDetail::location(__FILE__, __LINE__, __PRETTY_FUNCTION__));               \
} while (0)

// msg is evaluated only on failure, so building it costs nothing when the check holds. Its
// parentheses keep an expression such as a + b whole before it is joined on.
#define DEBUG_ASSERT_MSG(cond, msg) do {                                                                    \
	if (!(cond))                                                                                            \
		throw _AssertionFailedException("Debug Assertion " #cond +                                          \
			::Emberlattice::AssertDetail::location(__FILE__, __LINE__, __PRETTY_FUNCTION__) + ": " + (msg)); \
} while (0)

// Each argument is bound once, so side effects happen once and the values printed are the ones
// compared. With a count of 2, DEBUG_ASSERT_EQ(count, 3) ends in ": 2 != 3".
#define DEBUG_ASSERT_EQ(a, b) do {                                                                          \
	auto &&_debugAssertA = (a);                                                                             \
	auto &&_debugAssertB = (b);                                                                             \
	if (!::Emberlattice::AssertDetail::equal(_debugAssertA, _debugAssertB))                                 \
		throw _AssertionFailedException("Debug Assertion " #a " == " #b +                                   \
			::Emberlattice::AssertDetail::location(__FILE__, __LINE__, __PRETTY_FUNCTION__) + ": " +        \
			::Emberlattice::AssertDetail::toString(_debugAssertA) + " != " +                                \
			::Emberlattice::AssertDetail::toString(_debugAssertB));                                         \
} while (0)

#endif //EMBERLATTICE_ASSERT_HPP

/*
 * Holds an x and y of one number type and does arithmetic on them component by component. Values
 * pass to and from SFML's vector of the same type implicitly, while a change of component type has
 * to be written out. The compound assignments go through the binary operators, so both forms round
 * and wrap alike.
 */
#ifndef EMBERLATTICE_VECTOR2_HPP
#define EMBERLATTICE_VECTOR2_HPP

#include <cmath>
#include <SFML/System/Vector2.hpp>

namespace Emberlattice
{
	/// A two-component value used in signatures across the system.
	template<typename T>
	struct Vector2 {
		T x = 0;
		T y = 0;

		constexpr Vector2() = default;
		constexpr Vector2(T x, T y) : x(x), y(y) {}

		// Explicit because the casts can lose data: (1.9, -1.9) as floats becomes (1, -1) as ints.
		template<typename U>
		constexpr explicit Vector2(const Vector2<U> &other) : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)) {}

		constexpr Vector2(const sf::Vector2<T> &other) : x(other.x), y(other.y) {}

		constexpr operator sf::Vector2<T>() const { return {this->x, this->y}; }

		template<typename U>
		constexpr Vector2<U> to() const { return {static_cast<U>(this->x), static_cast<U>(this->y)}; }

		// Types smaller than int are computed as int, and the casts bring the result back, as
		// braces refuse a narrowing conversion. With 8-bit unsigned components, 200 + 100 gives
		// 44.
		constexpr Vector2 operator+(const Vector2 &o) const { return {static_cast<T>(this->x + o.x), static_cast<T>(this->y + o.y)}; }
		constexpr Vector2 operator-(const Vector2 &o) const { return {static_cast<T>(this->x - o.x), static_cast<T>(this->y - o.y)}; }
		// This is the product by component, not the dot product: (2, 3) * (4, 5) is (8, 15), while
		// dot gives 23.
		constexpr Vector2 operator*(const Vector2 &o) const { return {static_cast<T>(this->x * o.x), static_cast<T>(this->y * o.y)}; }
		// Integer components drop the fraction, so 7 / 2 gives 3, and neither divisor component
		// may be zero for them.
		constexpr Vector2 operator/(const Vector2 &o) const { return {static_cast<T>(this->x / o.x), static_cast<T>(this->y / o.y)}; }
		constexpr Vector2 operator*(T s) const { return {static_cast<T>(this->x * s), static_cast<T>(this->y * s)}; }
		constexpr Vector2 operator/(T s) const { return {static_cast<T>(this->x / s), static_cast<T>(this->y / s)}; }
		constexpr Vector2 operator+(T s) const { return {static_cast<T>(this->x + s), static_cast<T>(this->y + s)}; }
		constexpr Vector2 operator-(T s) const { return {static_cast<T>(this->x - s), static_cast<T>(this->y - s)}; }
		constexpr Vector2 operator-() const { return {static_cast<T>(-this->x), static_cast<T>(-this->y)}; }

		constexpr Vector2 &operator+=(const Vector2 &o) { return *this = *this + o; }
		constexpr Vector2 &operator-=(const Vector2 &o) { return *this = *this - o; }
		constexpr Vector2 &operator*=(const Vector2 &o) { return *this = *this * o; }
		constexpr Vector2 &operator/=(const Vector2 &o) { return *this = *this / o; }
		constexpr Vector2 &operator*=(T s) { return *this = *this * s; }
		constexpr Vector2 &operator/=(T s) { return *this = *this / s; }

		// The language derives != from this one, which the state dump's comparison of pairs uses.
		constexpr bool operator==(const Vector2 &o) const = default;

		/// Euclidean length.
		double length() const { return std::sqrt(static_cast<double>(this->x) * this->x + static_cast<double>(this->y) * this->y); }
		/// Dot product.
		constexpr T dot(const Vector2 &o) const { return this->x * o.x + this->y * o.y; }
	};

	using Vector2f = Vector2<float>;
	using Vector2i = Vector2<int>;
	using Vector2u = Vector2<unsigned>;
}

#endif //EMBERLATTICE_VECTOR2_HPP

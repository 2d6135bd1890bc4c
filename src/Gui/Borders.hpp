#ifndef EMBERLATTICE_TGUI_BORDERS_HPP
#define EMBERLATTICE_TGUI_BORDERS_HPP

namespace tgui
{
	/// Thickness of the four sides of a widget's border, in pixels.
	struct Borders {
		float left = 0;
		float top = 0;
		float right = 0;
		float bottom = 0;

		constexpr Borders() = default;
		/// The same thickness on all four sides
		constexpr Borders(float size) : left(size), top(size), right(size), bottom(size) {}
		constexpr Borders(float left, float top, float right, float bottom) : left(left), top(top), right(right), bottom(bottom) {}

		float getLeft() const { return this->left; }
		float getTop() const { return this->top; }
		float getRight() const { return this->right; }
		float getBottom() const { return this->bottom; }
		constexpr bool operator==(const Borders &other) const = default;
	};

	/// Inner spacing; laid out as the borders are
	using Padding = Borders;
}

#endif //EMBERLATTICE_TGUI_BORDERS_HPP

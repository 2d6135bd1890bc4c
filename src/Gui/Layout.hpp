#ifndef EMBERLATTICE_TGUI_LAYOUT_HPP
#define EMBERLATTICE_TGUI_LAYOUT_HPP

#include <memory>
#include <string>
#include <type_traits>

namespace tgui
{
	class Widget;

	/// One coordinate of a widget's position or size: a number, or an expression evaluated each time
	/// it is read, so it follows the widgets it refers to.
	///
	/// Expressions combine numbers, percentages of the parent's size ("100%"), the parent ("&.w", "&.h",
	/// "&.x", "&.y"), the widget itself ("w", "h", "x", "y") and other widgets by name ("boxes.h") with
	/// + - * / and parentheses. Properties: x/left, y/top, w/width, h/height, right, bottom.
	class Layout {
	public:
		/// Which coordinate the layout gives; decides what a percentage is taken of
		enum class Axis { X, Y };
		struct Node;

	private:
		std::shared_ptr<const Node> _node;
		std::string _text;

	public:
		/// The constant 0
		Layout();
		template<typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
		Layout(T value) : Layout(static_cast<float>(value), 0) {}
		/// Parses an expression; throws tgui::Exception when it is not one
		Layout(const std::string &expression);
		Layout(const char *expression);

		/// Whether the value does not depend on any widget
		bool isConstant() const;
		/// The value of a constant layout (0 for an expression, which needs a widget)
		float getValue() const;
		/// The value for the given widget along the given axis
		float evaluate(const Widget &owner, Axis axis) const;
		/// The expression as given, or the number
		const std::string &toString() const { return this->_text; }

	private:
		Layout(float value, int);
	};
}

#endif //EMBERLATTICE_TGUI_LAYOUT_HPP

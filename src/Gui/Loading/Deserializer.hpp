#ifndef EMBERLATTICE_TGUI_DESERIALIZER_HPP
#define EMBERLATTICE_TGUI_DESERIALIZER_HPP

#include <string>
#include <vector>
#include "Gui/Borders.hpp"
#include "Gui/Color.hpp"
#include "Gui/Layout2d.hpp"

namespace tgui::Deserializer
{
	/// "text with \"escapes\"" gives the text; an unquoted value is taken as written
	std::string toString(const std::string &value);
	float toFloat(const std::string &value);
	/// true or false, in any case
	bool toBool(const std::string &value);
	Color toColor(const std::string &value);
	/// "(all)", "(horizontal, vertical)" or "(left, top, right, bottom)"; a bare number for all four
	Borders toBorders(const std::string &value);
	/// "(x, y)" where each is a number, a percentage or a quoted layout expression
	Layout2d toLayout2d(const std::string &value);
	/// ["first", "second", ...]
	std::vector<std::string> toStringList(const std::string &value);
}

#endif //EMBERLATTICE_TGUI_DESERIALIZER_HPP

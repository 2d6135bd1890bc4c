#ifndef EMBERLATTICE_TESTS_GUITESTFONT_HPP
#define EMBERLATTICE_TESTS_GUITESTFONT_HPP

#include <string>

namespace GuiTestFont
{
	/// The font this test program gives the widget layer, as a program does at start-up.
	inline const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

#endif //EMBERLATTICE_TESTS_GUITESTFONT_HPP

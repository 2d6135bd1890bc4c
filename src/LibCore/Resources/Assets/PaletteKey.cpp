/*
 * Builds the text a recolouring palette adds to a texture cache key, and tells whether a palette
 * matches a key already built.
 */
#include <algorithm>
#include <cstdio>
#include "LibCore/Resources/Assets/PaletteKey.hpp"

namespace Emberlattice
{
	namespace
	{
		/// "#" and six hexadecimal digits of b * 65536 + g * 256 + r.
		std::string colorText(const Color &color)
		{
			char buffer[8];

			// Blue takes the high digits: r 1, g 2, b 3 gives #030201.
			std::snprintf(buffer, sizeof(buffer), "#%06x", (color.b << 16U) | (color.g << 8U) | color.r);
			return buffer;
		}
	}

	PaletteKey::PaletteKey(const Palette &palette) :
		_suffix(":")
	{
		size_t count = std::min(palette.first.size(), palette.second.size());

		this->_palette.first.assign(palette.first.begin(), palette.first.begin() + count);
		this->_palette.second.assign(palette.second.begin(), palette.second.begin() + count);
		for (size_t i = 0; i < count; i++) {
			auto &from = this->_palette.first[i];
			auto &to = this->_palette.second[i];

			from.a = 255;
			to.a = 255;
			// An unchanged pair stays in the stored palette, where matches still compares it.
			if (sameRgb(from, to))
				continue;
			this->_recolours = true;
			this->_suffix += "|" + colorText(from) + "," + colorText(to);
		}
	}

	bool PaletteKey::matches(const Palette &palette) const
	{
		auto same = [](const std::vector<Color> &a, const std::vector<Color> &b) {
			// std::equal walks b by the length of a, so the sizes must be compared first.
			return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameRgb);
		};

		return same(this->_palette.first, palette.first) && same(this->_palette.second, palette.second);
	}
}

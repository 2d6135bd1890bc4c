#ifndef EMBERLATTICE_PALETTEKEY_HPP
#define EMBERLATTICE_PALETTEKEY_HPP

#include <string>
#include <vector>
#include "LibCore/Palette.hpp"

namespace Emberlattice
{
	/// A recolouring palette made ready for texture loads: the colours with alpha 255 and the part of
	/// the texture cache key it gives, built once so that a frame restored every tick does not format
	/// its colours again. Immutable once built, so any thread may read it.
	class PaletteKey {
	public:
		using Palette = Emberlattice::Palette;

	private:
		Palette _palette;
		std::string _suffix;
		bool _recolours = false;

	public:
		/// The key of no palette.
		PaletteKey() = default;
		/// Pairs beyond the shorter of the two lists are ignored; the texture manager's palette load
		/// asserts the lists match before it comes here.
		explicit PaletteKey(const Palette &palette);

		/// The palette, alpha 255 everywhere.
		const Palette &palette() const { return this->_palette; }
		/// ":" followed by "|#rrggbb,#rrggbb" for every pair whose colours differ in r, g or b
		/// (the hexadecimal digits of b * 65536 + g * 256 + r).
		const std::string &suffix() const { return this->_suffix; }
		/// Some pair's colours differ, so a texture loaded with it is recoloured.
		bool recolours() const { return this->_recolours; }
		/// The key was built from this palette, or from one that differs only in alpha.
		bool matches(const Palette &palette) const;
		/// No pair at all: loads with it are plain loads.
		bool empty() const { return this->_palette.first.empty(); }

		static bool sameRgb(const Color &a, const Color &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
	};
}

#endif //EMBERLATTICE_PALETTEKEY_HPP

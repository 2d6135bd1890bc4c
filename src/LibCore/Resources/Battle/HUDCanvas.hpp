#ifndef EMBERLATTICE_HUDCANVAS_HPP
#define EMBERLATTICE_HUDCANVAS_HPP

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include "LibCore/Resources/Battle/DrawnCells.hpp"
#include "LibCore/Resources/SpriteBatch.hpp"

namespace Emberlattice
{
	/// One of the HUD's render targets as its drawing code sees it: every draw also marks the cells
	/// its bounds cover, so that the target is cleared and copied only where something was drawn, and
	/// successive sprites of one texture and blend mode are drawn in one call. Whatever draws on a HUD
	/// target goes through here; flush before using the target otherwise. Outside the cells marked the
	/// target is transparent. Main thread only.
	class HUDCanvas {
	private:
		sf::RenderTarget &_target;
		DrawnCells &_cells;
		SpriteBatch _batch;
		bool _batched;

	public:
		/// Pixels marked around every drawn bounds: the drawn pixels stay within them, and a copy cut at a
		/// cell edge only meets pixels that were cleared.
		static constexpr float MARGIN = 3;
		/// Square pixels a clear may cover beyond the marked cells to save a clear call.
		static constexpr float CLEAR_SLACK = 40000;

		/// Draws on target, keeping the cells in cells (whose grid is the target's size); without
		/// batched, every sprite is drawn by itself.
		HUDCanvas(sf::RenderTarget &target, DrawnCells &cells, bool batched = true);

		/// Clears the target to transparent, which only its marked cells need, and the cells.
		void clear();
		void draw(const sf::Sprite &sprite, const sf::RenderStates &states = sf::RenderStates::Default);
		void draw(const sf::Text &text, const sf::RenderStates &states = sf::RenderStates::Default);
		void draw(const sf::VertexArray &vertices, const sf::RenderStates &states = sf::RenderStates::Default);
		/// Draws the sprites gathered so far.
		void flush();
		/// The target's size in pixels.
		sf::Vector2u getSize() const;
	};
}

#endif //EMBERLATTICE_HUDCANVAS_HPP

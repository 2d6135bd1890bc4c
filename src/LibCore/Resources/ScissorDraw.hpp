#ifndef EMBERLATTICE_SCISSORDRAW_HPP
#define EMBERLATTICE_SCISSORDRAW_HPP

#include <vector>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

// Drawing only parts of a drawable with OpenGL's scissor test. The drawable's vertices are the same as in
// one whole draw, so every pixel drawn gets exactly the value the whole draw gives it, texture lookups
// included; a smaller drawable cut to the part would sample by its own interpolation. Main thread only,
// as all drawing.
namespace Emberlattice::ScissorDraw
{
	/// The pixels of the target whose centres lie in rect (coordinates of the target's current view), in
	/// OpenGL window coordinates (origin at the bottom-left corner); empty when none. Rectangles that
	/// share an edge give pixel rectangles that share an edge.
	sf::IntRect pixels(const sf::RenderTarget &target, const sf::FloatRect &rect);
	/// Draws the drawable on the target once per region, clipped each time to the region's pixels: the
	/// pixels of the regions change as one unclipped draw would change them, no other pixel changes. The
	/// regions (coordinates of the target's current view) must not overlap; a pixel of two regions would
	/// be drawn twice. Nothing is drawn for no region. The scissor test is off again afterwards.
	void draw(sf::RenderTarget &target, const sf::Drawable &drawable, const std::vector<sf::FloatRect> &regions,
		const sf::RenderStates &states = sf::RenderStates::Default);
	/// Clears the pixels of the regions (coordinates of the target's current view) to the colour, and
	/// no other pixel. Nothing happens for no region.
	void clear(sf::RenderTarget &target, const std::vector<sf::FloatRect> &regions, const sf::Color &color);
	/// Draws the drawable clipped to no pixel: nothing changes, but its texture is in use on the target.
	/// The software driver finishes all the drawing queued so far when a render texture's texture is
	/// first drawn with after something else was queued; done while the target has nothing heavy
	/// queued, that wait covers the render texture's own drawing only.
	void prepare(sf::RenderTarget &target, const sf::Drawable &drawable, const sf::RenderStates &states = sf::RenderStates::Default);
}

#endif //EMBERLATTICE_SCISSORDRAW_HPP

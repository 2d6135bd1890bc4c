#ifndef EMBERLATTICE_TGUI_BATCH_HPP
#define EMBERLATTICE_TGUI_BATCH_HPP

#include <vector>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/Graphics/View.hpp>

namespace tgui
{
	/// While it lives, the quads that Draw makes for its target are gathered instead of drawn one by one:
	/// quads of one texture (none for plain colour) share a vertex array, and a group of quads joins the
	/// latest array of its texture unless something gathered after that array overlaps it, so the picture
	/// stays the one that drawing everything in order gives. Clipping cuts the quads to the clip rectangle
	/// rather than changing the target's view, so a whole form takes a few draw calls. Everything is drawn
	/// by flush, before any drawable the batch cannot take, and when the batch ends.
	///
	/// Quads must be axis-aligned in the target's view: the widgets only translate what they draw.
	/// Main thread only; one batch at a time, for one target.
	class Batch {
	public:
		/// An axis-aligned quad by its edges in the coordinates of the target's view; u and v in texture pixels.
		struct Quad {
			float left, top, right, bottom;
			float u1, v1, u2, v2;
			sf::Color color;
		};

	private:
		struct Group {
			const sf::Texture *texture;
			std::vector<sf::Vertex> vertices;
			/// The bounds of each piece added, and of all of them, to tell what a later piece overlaps
			std::vector<sf::FloatRect> pieces;
			sf::FloatRect bounds;
		};

		struct Clip {
			sf::FloatRect rect;
			sf::View view;
			bool empty;
		};

		sf::RenderTarget &_target;
		std::vector<Group> _groups;
		size_t _used = 0;
		std::vector<Clip> _clips;
		std::vector<Quad> _clipped;

		bool _overlaps(const Group &group, const sf::FloatRect &bounds) const;
		Group &_groupFor(const sf::Texture *texture, const sf::FloatRect &bounds);

	public:
		explicit Batch(sf::RenderTarget &target);
		~Batch();
		Batch(const Batch &) = delete;
		Batch &operator=(const Batch &) = delete;

		/// The batch gathering for the target; null when what is drawn on it goes straight to it.
		static Batch *current(const sf::RenderTarget &target);

		/// Adds quads as one piece, cut to the clip rectangle; a texture of null draws plain colours.
		void add(const sf::Texture *texture, const Quad *quads, size_t count);
		/// Draws a drawable the batch cannot take, after what was gathered and within the clip rectangle.
		void draw(const sf::Drawable &drawable, const sf::RenderStates &states);
		/// Limits the quads added until popClip to rect (view coordinates), for drawables to the view given.
		void pushClip(const sf::FloatRect &rect, const sf::View &view, bool empty);
		void popClip();
		/// Draws what was gathered, in order.
		void flush();
	};
}

#endif //EMBERLATTICE_TGUI_BATCH_HPP

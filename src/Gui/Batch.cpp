/*
 * Gathers textured or plain quads into per-texture vertex groups and draws each group with one
 * call. A quad passed to add is cut to the newest clip, then lands in a group picked by texture
 * and overlap; flush draws the groups in creation order. The file-wide active pointer lets drawing
 * code find the batch through current. Gathered vertices meet the target's view only at flush, so
 * that view must not change in between.
 */
#include <algorithm>
#include "Gui/Batch.hpp"

namespace tgui
{
	namespace
	{
		Batch *active = nullptr;

		/// The quad cut to the clip rectangle, its texture coordinates cut in proportion; false when nothing is left
		bool cut(Batch::Quad &q, const sf::FloatRect &clip)
		{
			float left = std::max(q.left, clip.left);
			float top = std::max(q.top, clip.top);
			float right = std::min(q.right, clip.left + clip.width);
			float bottom = std::min(q.bottom, clip.top + clip.height);

			// Quads that merely touch the clip are dropped too; past this test the quad has
			// positive width and height, so the divisions below are defined.
			if (right <= left || bottom <= top)
				return false;
			if (left == q.left && top == q.top && right == q.right && bottom == q.bottom)
				return true;

			float u = (q.u2 - q.u1) / (q.right - q.left);
			float v = (q.v2 - q.v1) / (q.bottom - q.top);

			// With left 0, right 10, u1 0, u2 20 and a clip starting at 5, u is 2 per unit and u1
			// becomes 10. The new quad is built in full before it replaces q.
			q = {left, top, right, bottom, q.u1 + (left - q.left) * u, q.v1 + (top - q.top) * v, q.u2 - (q.right - right) * u, q.v2 - (q.bottom - bottom) * v, q.color};
			return true;
		}

		sf::FloatRect boundsOf(const Batch::Quad &q)
		{
			return {q.left, q.top, q.right - q.left, q.bottom - q.top};
		}

		sf::FloatRect unite(const sf::FloatRect &a, const sf::FloatRect &b)
		{
			float left = std::min(a.left, b.left);
			float top = std::min(a.top, b.top);

			return {left, top, std::max(a.left + a.width, b.left + b.width) - left, std::max(a.top + a.height, b.top + b.height) - top};
		}

		/// The quad's two triangles.
		void append(std::vector<sf::Vertex> &vertices, const Batch::Quad &q)
		{
			sf::Vertex topLeft({q.left, q.top}, q.color, {q.u1, q.v1});
			sf::Vertex topRight({q.right, q.top}, q.color, {q.u2, q.v1});
			sf::Vertex bottomLeft({q.left, q.bottom}, q.color, {q.u1, q.v2});
			sf::Vertex bottomRight({q.right, q.bottom}, q.color, {q.u2, q.v2});

			vertices.insert(vertices.end(), {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
		}

		// Shared edges do not count, so adjacent quads never force a new group.
		bool strictlyIntersect(const sf::FloatRect &a, const sf::FloatRect &b)
		{
			return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
		}
	}

	Batch::Batch(sf::RenderTarget &target) :
		_target(target)
	{
		// A nested batch would draw the outer one's quads out of order.
		if (!active)
			active = this;
	}

	Batch::~Batch()
	{
		if (active != this)
			return;
		this->flush();
		active = nullptr;
	}

	Batch *Batch::current(const sf::RenderTarget &target)
	{
		return active && &active->_target == &target ? active : nullptr;
	}

	bool Batch::_overlaps(const Group &group, const sf::FloatRect &bounds) const
	{
		// The group's bounds reject cheaply; the pieces are then checked because the union also
		// covers gaps between them.
		if (!strictlyIntersect(group.bounds, bounds))
			return false;
		return std::any_of(group.pieces.begin(), group.pieces.end(), [&bounds](const sf::FloatRect &piece) {
			return strictlyIntersect(piece, bounds);
		});
	}

	Batch::Group &Batch::_groupFor(const sf::Texture *texture, const sf::FloatRect &bounds)
	{
		// Searches from the newest group back. With groups A then B, a new A piece joins the first
		// unless it overlaps B; then it needs a third group to stay on top.
		for (size_t i = this->_used; i-- > 0;) {
			if (this->_groups[i].texture == texture)
				return this->_groups[i];
			if (this->_overlaps(this->_groups[i], bounds))
				break;
		}
		// Groups emptied by a flush keep their storage for the next ones.
		if (this->_used == this->_groups.size())
			this->_groups.emplace_back();

		auto &group = this->_groups[this->_used++];

		group.texture = texture;
		group.vertices.clear();
		group.pieces.clear();
		group.bounds = bounds;
		return group;
	}

	void Batch::add(const sf::Texture *texture, const Quad *quads, size_t count)
	{
		if (!this->_clips.empty() && this->_clips.back().empty)
			return;
		this->_clipped.clear();
		for (size_t i = 0; i < count; i++) {
			Quad quad = quads[i];

			if (this->_clips.empty() || cut(quad, this->_clips.back().rect))
				this->_clipped.push_back(quad);
		}
		if (this->_clipped.empty())
			return;

		// Starts from a real quad, since an empty rectangle would stretch the bounds to the
		// origin.
		sf::FloatRect bounds = boundsOf(this->_clipped.front());

		for (auto &quad : this->_clipped)
			bounds = unite(bounds, boundsOf(quad));

		auto &group = this->_groupFor(texture, bounds);

		group.bounds = unite(group.bounds, bounds);
		group.pieces.push_back(bounds);
		for (auto &quad : this->_clipped)
			append(group.vertices, quad);
	}

	void Batch::draw(const sf::Drawable &drawable, const sf::RenderStates &states)
	{
		// Earlier quads must reach the target first, or they would cover this drawable.
		this->flush();
		if (this->_clips.empty()) {
			this->_target.draw(drawable, states);
			return;
		}
		if (this->_clips.back().empty)
			return;

		sf::View view = this->_target.getView();

		this->_target.setView(this->_clips.back().view);
		this->_target.draw(drawable, states);
		this->_target.setView(view);
	}

	void Batch::pushClip(const sf::FloatRect &rect, const sf::View &view, bool empty)
	{
		// Only the newest clip applies and it is not intersected with outer ones here, so rect
		// must already include their limits.
		this->_clips.push_back({rect, view, empty});
	}

	void Batch::popClip()
	{
		this->_clips.pop_back();
	}

	void Batch::flush()
	{
		for (size_t i = 0; i < this->_used; i++) {
			auto &group = this->_groups[i];

			this->_target.draw(group.vertices.data(), group.vertices.size(), sf::Triangles, sf::RenderStates(group.texture));
		}
		// Only the count is reset; _groupFor clears old vertices when it reuses a group.
		this->_used = 0;
	}
}

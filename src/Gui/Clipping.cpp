/*
 * Limits drawing on a target to a rectangle for one scope, in whole pixels. The constructor
 * intersects the rectangle with the enclosing scope's, rounds and clamps it to the target, then
 * either installs a narrowed view or pushes a clip on the batch gathering for that target; the
 * destructor undoes the same choice. All scopes share one stack of frames, so they must end in the
 * reverse order of their creation.
 */
#include <algorithm>
#include <vector>
#include "Gui/Batch.hpp"
#include "Gui/Clipping.hpp"

namespace tgui
{
	namespace
	{
		struct Frame {
			sf::View base;
			sf::FloatRect rect;
		};

		std::vector<Frame> frames;
	}

	Clipping::Clipping(sf::RenderTarget &target, const sf::Transform &transform, const sf::FloatRect &rect) :
		_target(target),
		_previous(target.getView()),
		_batch(Batch::current(target))
	{
		// Nested scopes measure in the outermost scope's view, since the target's current view may
		// already be narrowed.
		sf::View base = frames.empty() ? target.getView() : frames.back().base;
		sf::FloatRect area = transform.transformRect(rect);

		if (!frames.empty() && !area.intersects(frames.back().rect, area))
			area = {};
		frames.push_back({base, area});

		sf::Vector2i topLeft = target.mapCoordsToPixel({area.left, area.top}, base);
		sf::Vector2i bottomRight = target.mapCoordsToPixel({area.left + area.width, area.top + area.height}, base);
		sf::Vector2f targetSize{static_cast<float>(target.getSize().x), static_cast<float>(target.getSize().y)};

		if (area.width <= 0 || area.height <= 0 || bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y) {
			this->_setEmpty();
			return;
		}

		// The view shows exactly the pixels it covers, so the drawing keeps its scale
		sf::Vector2f pixelTopLeft{std::clamp(static_cast<float>(topLeft.x), 0.f, targetSize.x), std::clamp(static_cast<float>(topLeft.y), 0.f, targetSize.y)};
		sf::Vector2f pixelBottomRight{std::clamp(static_cast<float>(bottomRight.x), 0.f, targetSize.x), std::clamp(static_cast<float>(bottomRight.y), 0.f, targetSize.y)};

		if (pixelBottomRight.x <= pixelTopLeft.x || pixelBottomRight.y <= pixelTopLeft.y) {
			this->_setEmpty();
			return;
		}

		sf::Vector2f viewTopLeft = target.mapPixelToCoords(sf::Vector2i(pixelTopLeft), base);
		sf::Vector2f viewBottomRight = target.mapPixelToCoords(sf::Vector2i(pixelBottomRight), base);
		sf::View view(sf::FloatRect(viewTopLeft, viewBottomRight - viewTopLeft));

		// The viewport is a fraction of the target: pixels 200 to 600 of an 800 pixel width give
		// left 0.25 and width 0.5.
		view.setViewport({
			pixelTopLeft.x / targetSize.x, pixelTopLeft.y / targetSize.y,
			(pixelBottomRight.x - pixelTopLeft.x) / targetSize.x, (pixelBottomRight.y - pixelTopLeft.y) / targetSize.y
		});
		if (this->_batch)
			this->_batch->pushClip({viewTopLeft, viewBottomRight - viewTopLeft}, view, false);
		else
			target.setView(view);
	}

	void Clipping::_setEmpty()
	{
		// An empty clip is pushed too, so the destructor's popClip has its match.
		this->_empty = true;
		if (this->_batch)
			this->_batch->pushClip({}, this->_previous, true);
	}

	Clipping::~Clipping()
	{
		frames.pop_back();
		if (this->_batch)
			this->_batch->popClip();
		else
			this->_target.setView(this->_previous);
	}
}

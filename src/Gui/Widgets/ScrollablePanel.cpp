/*
 * Scrolls a panel's children vertically behind a bar at its right edge. The wheel, a drag on the
 * bar and setVerticalScrollbarValue all change _scroll through _scrollTo, and the children move
 * because getChildWidgetsOffset subtracts it. Content height less visible height gives the scroll
 * limit, which also decides whether the bar is shown and how wide the client area is. These are
 * worked out anew at each call, so a child that grows counts at once.
 */
#include <algorithm>
#include "Gui/Draw.hpp"
#include "Gui/Widgets/ScrollablePanel.hpp"

namespace tgui
{
	namespace
	{
		constexpr float wheelStep = 30;
	}

	ScrollablePanel::ScrollablePanel(const Layout2d &size, sf::Vector2f contentSize) :
		Panel("ScrollablePanel", std::make_unique<ScrollablePanelRenderer>(), size)
	{
		this->setContentSize(contentSize);
	}

	ScrollablePanel::Ptr ScrollablePanel::create(const Layout2d &size, sf::Vector2f contentSize)
	{
		return std::make_shared<ScrollablePanel>(size, contentSize);
	}

	void ScrollablePanel::setContentSize(sf::Vector2f size)
	{
		this->_contentSize = size;
		// One positive side is enough to count as set: (300, 0) fixes the height at 0 too, so no
		// scrollbar appears whatever the children need.
		this->_contentSizeSet = size.x > 0 || size.y > 0;
	}

	sf::Vector2f ScrollablePanel::getContentSize() const
	{
		if (this->_contentSizeSet)
			return this->_contentSize;

		sf::Vector2f size{0, 0};

		for (auto &widget : this->getWidgets()) {
			sf::Vector2f corner = widget->getPosition() + widget->getFullSize();

			size.x = std::max(size.x, corner.x);
			size.y = std::max(size.y, corner.y);
		}
		return size;
	}

	// Asks Panel's client area by name, not the override below: that one needs _scrollbarShown,
	// which comes back here through _maxScroll, and the calls would never end.
	float ScrollablePanel::_visibleHeight() const
	{
		return Panel::_clientRect().height;
	}

	float ScrollablePanel::_maxScroll() const
	{
		return std::max(0.f, this->getContentSize().y - this->_visibleHeight());
	}

	bool ScrollablePanel::_scrollbarShown() const
	{
		return this->_maxScroll() > 0;
	}

	sf::FloatRect ScrollablePanel::_scrollbarRect() const
	{
		sf::FloatRect client = Panel::_clientRect();
		float width = static_cast<const ScrollablePanelRenderer &>(this->_look()).getScrollbarWidth();

		return {client.left + client.width - width, client.top, width, client.height};
	}

	sf::FloatRect ScrollablePanel::_clientRect() const
	{
		sf::FloatRect client = Panel::_clientRect();

		if (this->_scrollbarShown())
			client.width -= this->_scrollbarRect().width;
		return client;
	}

	void ScrollablePanel::_scrollTo(float value)
	{
		this->_scroll = std::clamp(value, 0.f, this->_maxScroll());
	}

	void ScrollablePanel::setVerticalScrollbarValue(unsigned value)
	{
		this->_scrollTo(static_cast<float>(value));
	}

	// Writes the clamped value back, which is why _scroll is mutable. The result drops the
	// fraction (12.7 gives 12), while _scroll keeps it for the next wheel step.
	unsigned ScrollablePanel::getVerticalScrollbarValue() const
	{
		// The content may have shrunk since the value was set
		this->_scroll = std::clamp(this->_scroll, 0.f, this->_maxScroll());
		return static_cast<unsigned>(this->_scroll);
	}

	sf::Vector2f ScrollablePanel::getChildWidgetsOffset() const
	{
		return Panel::getChildWidgetsOffset() - sf::Vector2f(0, static_cast<float>(this->getVerticalScrollbarValue()));
	}

	bool ScrollablePanel::_wantsDrag() const
	{
		return this->_draggingThumb || Panel::_wantsDrag();
	}

	// Takes y relative to the panel. With a track and visible height of 200 and a content height
	// of 500, a press at 100 gives 0.5 * 500 - 100 = 150, half of the limit of 300; a press at the
	// very top gives -100, which _scrollTo raises to 0.
	void ScrollablePanel::_thumbTo(float y)
	{
		sf::FloatRect track = this->_scrollbarRect();
		float content = this->getContentSize().y;

		if (track.height <= 0)
			return;
		// The thumb's centre follows the mouse
		this->_scrollTo((y - track.top) / track.height * content - this->_visibleHeight() / 2);
	}

	void ScrollablePanel::leftMousePressed(sf::Vector2f pos)
	{
		sf::Vector2f local = pos - this->getPosition();

		// The bar is tested first and calls Widget's handler instead of Panel's, so Panel never
		// handles a press on the bar as one on its content.
		if (this->_scrollbarShown() && this->_scrollbarRect().contains(local)) {
			Widget::leftMousePressed(pos);
			this->_draggingThumb = true;
			this->_thumbTo(local.y);
			return;
		}
		Panel::leftMousePressed(pos);
	}

	void ScrollablePanel::mouseMoved(sf::Vector2f pos)
	{
		// Only y matters during a drag, so the mouse may leave the bar sideways without losing the
		// thumb.
		if (this->_draggingThumb) {
			this->_thumbTo(pos.y - this->getPosition().y);
			return;
		}
		Panel::mouseMoved(pos);
	}

	bool ScrollablePanel::mouseWheelScrolled(float delta, sf::Vector2f pos)
	{
		// Panel gets the wheel first; this panel scrolls only when that call returns false. A
		// positive delta moves towards the top: from 100, a delta of 1 gives 70.
		if (Panel::mouseWheelScrolled(delta, pos))
			return true;
		this->_scrollTo(this->_scroll - delta * wheelStep);
		return true;
	}

	void ScrollablePanel::leftMouseButtonNoLongerDown()
	{
		this->_draggingThumb = false;
		Panel::leftMouseButtonNoLongerDown();
	}

	void ScrollablePanel::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		this->_drawFrame(target, states);
		this->_drawChildren(target, states);
		if (!this->_scrollbarShown())
			return;

		auto &look = static_cast<const ScrollablePanelRenderer &>(this->_look());
		sf::FloatRect track = this->_scrollbarRect();
		float content = this->getContentSize().y;

		track.left += this->getPosition().x;
		track.top += this->getPosition().y;
		Draw::rect(target, states, track, look.getScrollbarTrackColor().orElse(Color(220, 220, 220)));
		// The inverse of _thumbTo: track 200, content 500 and scroll 150 put the thumb at 60 with
		// a height of 80, so its centre is at 100.
		Draw::rect(target, states, {
			track.left + 2, track.top + track.height * this->getVerticalScrollbarValue() / content,
			track.width - 4, track.height * this->_visibleHeight() / content
		}, look.getScrollbarThumbColor().orElse(Color(150, 150, 150)));
	}
}

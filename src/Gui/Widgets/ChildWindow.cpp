/*
 * Builds a window from the outside in: borders, a title bar, then a client area that has the
 * widget's size. A press above the client area is handled here and either arms the close button or
 * starts a drag; other presses go to Container. Mouse positions arrive in the parent's coordinates
 * and are made relative to the window before they are tested. The armed and dragging flags are
 * both dropped when leftMouseButtonNoLongerDown is called.
 */
#include <algorithm>
#include <SFML/Graphics/RectangleShape.hpp>
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/Renderers/ButtonRenderer.hpp"
#include "Gui/Widgets/ChildWindow.hpp"

namespace tgui
{
	ChildWindow::ChildWindow(const sf::String &title, unsigned titleButtons) :
		Container("ChildWindow", std::make_unique<ChildWindowRenderer>()),
		_title(title),
		_titleButtons(titleButtons)
	{
		// The signals have different types, so the list's element type must be spelled out for
		// them to convert to Signal pointers.
		for (Signal *signal : std::initializer_list<Signal *>{&this->onClose, &this->onEscapeKeyPress, &this->onMousePress})
			this->_registerSignal(*signal);
		this->setSize(400, 300);
	}

	ChildWindow::Ptr ChildWindow::create(const sf::String &title, unsigned titleButtons)
	{
		return std::make_shared<ChildWindow>(title, titleButtons);
	}

	float ChildWindow::_titleBarHeight() const
	{
		return static_cast<const ChildWindowRenderer &>(this->_look()).getTitleBarHeight();
	}

	sf::FloatRect ChildWindow::_clientRect() const
	{
		sf::Vector2f offset = this->getChildWidgetsOffset();

		return {offset, this->getSize()};
	}

	sf::Vector2f ChildWindow::getChildWidgetsOffset() const
	{
		Borders borders = this->_look().getBorders();

		return {borders.left, borders.top + this->_titleBarHeight()};
	}

	sf::Vector2f ChildWindow::getFullSize() const
	{
		Borders borders = this->_look().getBorders();
		sf::Vector2f size = this->getSize();

		// With borders of 1 and a title bar of 20, a client area of 400 by 300 gives a full size
		// of 402 by 322.
		return {size.x + borders.left + borders.right, size.y + borders.top + borders.bottom + this->_titleBarHeight()};
	}

	sf::FloatRect ChildWindow::_closeButtonRect() const
	{
		Borders borders = this->_look().getBorders();
		float height = this->_titleBarHeight();
		float side = height * 0.75f;

		// An empty rectangle contains no point, so presses never arm a missing button, and its
		// zero width makes draw skip it.
		if (!(this->_titleButtons & TitleButton::Close))
			return {};
		// The square is centred in the bar's height and keeps the same gap at its right. A bar of
		// 20 gives a side of 15 and a gap of 2.5, so the left edge lies 17.5 before the right
		// border.
		return {getFullSize().x - borders.right - (height + side) / 2, borders.top + (height - side) / 2, side, side};
	}

	void ChildWindow::close()
	{
		// Kept alive until the end: the handlers and the removal may drop the last other reference
		Widget::Ptr self = this->shared_from_this();

		this->onClose.emit(this);
		// The parent is looked up only after the signal, since a handler may already have removed
		// the window.
		if (this->getParent())
			this->getParent()->remove(self);
	}

	bool ChildWindow::_wantsDrag() const
	{
		// A quick move can put the mouse outside the window before it catches up; claiming the
		// drag keeps the moves coming.
		return this->_dragging || Container::_wantsDrag();
	}

	void ChildWindow::leftMousePressed(sf::Vector2f pos)
	{
		// Handlers run during the press may drop the last other reference, and onMousePress is
		// still sent at the end.
		Widget::Ptr self = this->shared_from_this();
		sf::Vector2f local = pos - this->getPosition();

		// This strip includes the top border and spans the full width; the side and bottom borders
		// below it go to Container.
		if (local.y < this->getChildWidgetsOffset().y) {
			// The base version is called directly, passing over Container's own handling, because
			// no child lies under the title bar.
			Widget::leftMousePressed(pos);
			if (this->_closeButtonRect().contains(local))
				this->_closeDown = true;
			else {
				this->_dragging = true;
				// Remembers the grabbed point, so the window does not jump to the mouse. Grabbed
				// at (50, 10) and moved to (300, 200), it lands at (250, 190).
				this->_dragOffset = local;
			}
		} else
			Container::leftMousePressed(pos);
		this->onMousePress.emit(this, local);
	}

	void ChildWindow::leftMouseReleased(sf::Vector2f pos)
	{
		Widget::Ptr self = this->shared_from_this();
		sf::Vector2f local = pos - this->getPosition();

		// Closing takes both a press and a release on the button; sliding off before letting go
		// cancels it.
		if (this->_closeDown && this->_closeButtonRect().contains(local)) {
			// Cleared before closing, so a window that is kept and added again does not come back
			// with its button drawn as pressed.
			this->_closeDown = false;
			this->close();
			return;
		}
		Container::leftMouseReleased(pos);
	}

	void ChildWindow::mouseMoved(sf::Vector2f pos)
	{
		if (this->_dragging) {
			this->setPosition(pos - this->_dragOffset);
			return;
		}
		Container::mouseMoved(pos);
	}

	void ChildWindow::leftMouseButtonNoLongerDown()
	{
		this->_closeDown = false;
		this->_dragging = false;
		Container::leftMouseButtonNoLongerDown();
	}

	void ChildWindow::keyPressed(const sf::Event::KeyEvent &event)
	{
		if (event.code == sf::Keyboard::Escape) {
			Widget::Ptr self = this->shared_from_this();

			this->onEscapeKeyPress.emit(this);
			// Escape stops here and does not close the window by itself; that is left to the
			// handlers.
			return;
		}
		Container::keyPressed(event);
	}

	void ChildWindow::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const ChildWindowRenderer &>(this->_look());
		sf::Vector2f position = this->getPosition();
		sf::FloatRect full{position, this->getFullSize()};
		Borders borders = look.getBorders();
		float height = this->_titleBarHeight();
		Font font = this->getFont();
		unsigned textSize = this->getTextSize();

		// Later parts cover earlier ones: the client background and title bar come first, then the
		// title, borders and close button, and the children last.
		Draw::rect(target, states, {position + this->getChildWidgetsOffset(), this->getSize()}, look.getBackgroundColor().orElse(Color(230, 230, 230)));
		Draw::rect(target, states, {position.x + borders.left, position.y + borders.top, full.width - borders.left - borders.right, height},
			look.getTitleBarColor().orElse(Color(170, 170, 170)));
		Draw::text(target, states, this->_title, font, textSize, look.getTitleColor().orElse(Color(40, 40, 40)),
			{position.x + borders.left + 6, position.y + borders.top + (height - Draw::lineHeight(font, textSize)) / 2});
		// The focused colour applies only when the window is focused and that colour is set;
		// otherwise the normal border colour is used, then the built-in grey.
		Draw::borders(target, states, full, borders,
			(this->isFocused() ? look.getBorderColorFocused() : Color()).orElse(look.getBorderColor().orElse(Color(60, 60, 60))));

		sf::FloatRect close = this->_closeButtonRect();

		if (close.width > 0) {
			ButtonRenderer button;

			// When the renderer has no close button section, setData swaps the null for empty data
			// and the default colours below apply.
			button.setData(look.getCloseButton());
			// The rectangle is relative to the window, while drawing uses the parent's child
			// coordinates.
			close.left += position.x;
			close.top += position.y;
			Draw::rect(target, states, close, (this->_closeDown ? button.getBackgroundColorDown() : Color()).orElse(button.getBackgroundColor().orElse(Color(245, 245, 245))));
			Draw::borders(target, states, close, button.getBorders(), button.getBorderColor().orElse(Color(60, 60, 60)));

			// The cross: two bars turned by 45 degrees about the button's centre
			sf::RectangleShape bar({close.width * 0.8f, std::max(1.5f, close.width / 8)});

			// With the origin at the bar's middle, it turns in place. A 15 pixel button gets bars
			// 12 long and 1.875 thick; below a side of 12 the thickness stays at 1.5.
			bar.setOrigin(bar.getSize() / 2.f);
			bar.setPosition(close.left + close.width / 2, close.top + close.height / 2);
			bar.setFillColor(button.getTextColor().orElse(Color(60, 60, 60)));
			for (float angle : {45.f, -45.f}) {
				bar.setRotation(angle);
				Draw::drawable(target, bar, states);
			}
		}
		this->_drawChildren(target, states);
	}

	void ChildWindow::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		if (key == "title")
			this->setTitle(Deserializer::toString(value));
		else if (key == "titlebuttons") {
			// Lowercased so that any casing of the two words matches; another word throws instead
			// of leaving the buttons as they were.
			std::string buttons = TextUtils::toLower(Deserializer::toString(value));

			if (buttons == "close")
				this->setTitleButtons(TitleButton::Close);
			else if (buttons == "none")
				this->setTitleButtons(TitleButton::None);
			else
				throw Exception("expected Close or None, not '" + value + "'");
		} else
			Widget::_loadProperty(key, value, context);
	}
}

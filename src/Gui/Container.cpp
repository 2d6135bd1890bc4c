/*
 * Keeps an ordered list of child widgets and passes drawing, mouse and keyboard input and focus on
 * to them. Mouse positions arrive in the parent's coordinates, are tested against the client area,
 * then shifted into child coordinates before a child is looked up. Three pointers remember the
 * child below the mouse, the pressed one and the focused one; remove must bring them up to date
 * before a child leaves. Handlers called on a child can change the container, so methods hold
 * their own shared pointer and update the state before notifying.
 */
#include <algorithm>
#include "Gui/Clipping.hpp"
#include "Gui/Container.hpp"
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/LoadContext.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/WidgetFactory.hpp"

namespace tgui
{
	Container::Container(std::string type, std::unique_ptr<WidgetRenderer> renderer) :
		Widget(std::move(type), std::move(renderer))
	{
	}

	Container::~Container()
	{
		// Children can outlive the container through shared pointers held elsewhere, so their raw
		// parent pointer is cleared.
		for (auto &widget : this->_widgets)
			widget->_parent = nullptr;
	}

	void Container::add(const Widget::Ptr &widget, const std::string &name)
	{
		if (!widget)
			throw Exception("Cannot add a null widget");
		// Detached before the new name and parent are stored, because remove clears the parent.
		// Adding a widget again to its own container thus moves it to the top instead of listing
		// it twice.
		if (widget->_parent)
			widget->_parent->remove(widget);
		widget->_name = name;
		widget->_parent = this;
		this->_widgets.push_back(widget);
	}

	bool Container::remove(const Widget::Ptr &widget)
	{
		auto it = std::find(this->_widgets.begin(), this->_widgets.end(), widget);

		if (it == this->_widgets.end())
			return false;

		// The argument may refer to an element of _widgets itself, as in removeAllWidgets. This
		// copy keeps the widget alive and reachable after the erase.
		Widget::Ptr kept = widget;

		if (this->_widgetBelowMouse == widget) {
			this->_widgetBelowMouse.reset();
			kept->mouseNoLongerOnWidget();
		}
		if (this->_widgetWithLeftMouseDown == widget) {
			this->_widgetWithLeftMouseDown.reset();
			kept->leftMouseButtonNoLongerDown();
		}
		kept->setFocused(false);
		kept->_parent = nullptr;
		// Searched afresh, as the notifications above reach virtual methods that could change the
		// list and invalidate the first iterator.
		this->_widgets.erase(std::find(this->_widgets.begin(), this->_widgets.end(), kept));
		return true;
	}

	void Container::removeAllWidgets()
	{
		while (!this->_widgets.empty())
			this->remove(this->_widgets.back());
	}

	Widget::Ptr Container::get(const std::string &name) const
	{
		return this->findWidget(name, true);
	}

	Widget::Ptr Container::findWidget(const std::string &name, bool exactCase) const
	{
		if (name.empty())
			return nullptr;
		for (auto &widget : this->_widgets)
			if (exactCase ? widget->_name == name : TextUtils::equalsIgnoreCase(widget->_name, name))
				return widget;
		for (auto &widget : this->_widgets)
			if (auto container = std::dynamic_pointer_cast<Container>(widget))
				if (auto found = container->findWidget(name, exactCase))
					return found;
		return nullptr;
	}

	std::vector<sf::String> Container::getWidgetNames() const
	{
		std::vector<sf::String> names;

		for (auto &widget : this->_widgets)
			names.emplace_back(widget->_name);
		return names;
	}

	bool Container::focusNextWidget()
	{
		auto focusedContainer = std::dynamic_pointer_cast<Container>(this->_focusedWidget);

		// The innermost container moves its focus first; only when it has no further candidate
		// does this level continue.
		if (focusedContainer && focusedContainer->focusNextWidget())
			return true;

		size_t count = this->_widgets.size();
		auto current = std::find(this->_widgets.begin(), this->_widgets.end(), this->_focusedWidget);
		// Without a focused child the search starts at the first one
		size_t start = current == this->_widgets.end() ? count - 1 : current - this->_widgets.begin();
		// A nested container leaves the rest to the widgets after it, unless it keeps the focus
		size_t steps = this->_keepsTabFocus() || current == this->_widgets.end() ? count : count - 1 - start;

		// With four children and index 1 focused, a nested container tries 2 and 3, then gives up;
		// one that keeps the focus tries 2, 3, 0 and 1. Without a focused child, start is 3, so
		// the first try is index 0. Without children, steps is 0 and the modulo by zero is never
		// reached.
		for (size_t i = 1; i <= steps; i++) {
			Widget::Ptr widget = this->_widgets[(start + i) % count];

			if (!widget->isVisible() || !widget->isEnabled())
				continue;
			if (widget->canGainFocus()) {
				widget->setFocused(true);
				return true;
			}
			if (auto container = std::dynamic_pointer_cast<Container>(widget)) {
				// Entered from its first widget
				if (auto child = container->_focusedWidget)
					child->setFocused(false);
				if (container->focusNextWidget())
					return true;
			}
		}
		return false;
	}

	void Container::loadWidgetsFromFile(const std::string &path, bool replaceExisting)
	{
		DataNode root = DataNode::parseFile(path);
		LoadContext context{path, {}};
		// Widgets are gathered here first, so an error in parsing or creation throws before any
		// child is removed or added.
		std::vector<std::pair<Widget::Ptr, std::string>> loaded;

		if (!root.properties.empty())
			throw context.error(root.properties[0].line, "property outside of a widget");
		// Top-level renderers first, so widgets above them may refer to them too
		for (auto &node : root.children) {
			if (!TextUtils::equalsIgnoreCase(node.type, "Renderer"))
				continue;
			if (node.name.empty())
				throw context.error(node.line, "a top-level renderer needs an id, as in Renderer.1");
			context.addRenderer(node);
		}
		for (auto &node : root.children)
			if (!TextUtils::equalsIgnoreCase(node.type, "Renderer"))
				loaded.emplace_back(WidgetFactory::createFromNode(node, context), node.name);
		if (replaceExisting)
			this->removeAllWidgets();
		for (auto &[widget, name] : loaded)
			this->add(widget, name);
	}

	void Container::_loadSection(const DataNode &node, LoadContext &context)
	{
		// Other section types are left to the base class; a widget type is built and added under
		// the node's name.
		if (!WidgetFactory::isWidgetType(node.type)) {
			Widget::_loadSection(node, context);
			return;
		}
		this->add(WidgetFactory::createFromNode(node, context), node.name);
	}

	void Container::_focusChild(Widget &child)
	{
		if (this->_focusedWidget.get() != &child) {
			Widget::Ptr previous = std::move(this->_focusedWidget);

			// Stored before the former child is told, so that code run by its loss of focus
			// already finds the new child here.
			this->_focusedWidget = child.shared_from_this();
			if (previous)
				previous->setFocused(false);
		}
		// The flag is set before the signal, and a child that already has the focus emits nothing.
		if (!child._focused) {
			child._focused = true;
			child.onFocus.emit(&child);
		}
		this->setFocused(true);
	}

	void Container::_onUnfocused()
	{
		// Moving the pointer out leaves _focusedWidget null before the child is notified.
		if (auto widget = std::move(this->_focusedWidget))
			widget->setFocused(false);
	}

	void Container::_moveChild(Widget &child, bool toFront)
	{
		auto it = std::find_if(this->_widgets.begin(), this->_widgets.end(), [&child](const Widget::Ptr &w){ return w.get() == &child; });

		if (it == this->_widgets.end())
			return;

		// Holds the child while it is out of the list. The end of the list is the front: moving A
		// to the front of A, B, C gives B, C, A.
		Widget::Ptr widget = *it;

		this->_widgets.erase(it);
		if (toFront)
			this->_widgets.push_back(widget);
		else
			this->_widgets.insert(this->_widgets.begin(), widget);
	}

	sf::FloatRect Container::_clientRect() const
	{
		return {{0, 0}, this->getSize()};
	}

	bool Container::_inClientArea(sf::Vector2f pos) const
	{
		sf::FloatRect client = this->_clientRect();

		// The client rectangle is relative to the container, while pos is relative to the parent's
		// children, so both must share an origin first.
		client.left += this->getPosition().x;
		client.top += this->getPosition().y;
		return client.contains(pos);
	}

	bool Container::_wantsDrag() const
	{
		// Asks down the chain of pressed children, so a drag deep inside is seen by each container
		// above it.
		return this->_widgetWithLeftMouseDown && this->_widgetWithLeftMouseDown->_wantsDrag();
	}

	Widget::Ptr Container::_widgetAt(sf::Vector2f pos) const
	{
		for (auto it = this->_widgets.rbegin(); it != this->_widgets.rend(); ++it)
			if ((*it)->isVisible() && (*it)->mouseOnWidget(pos))
				return (*it)->isEnabled() ? *it : nullptr;
		return nullptr;
	}

	void Container::_updateBelowMouse(const Widget::Ptr &widget)
	{
		if (this->_widgetBelowMouse == widget)
			return;

		Widget::Ptr previous = std::move(this->_widgetBelowMouse);

		// Updated before the old widget is notified, for the same reason as in _focusChild.
		this->_widgetBelowMouse = widget;
		if (previous)
			previous->mouseNoLongerOnWidget();
	}

	void Container::_drawChildren(sf::RenderTarget &target, sf::RenderStates states) const
	{
		sf::FloatRect client = this->_clientRect();

		client.left += this->getPosition().x;
		client.top += this->getPosition().y;

		Clipping clipping(target, states.transform, client);

		if (clipping.isEmpty())
			return;
		// The offset is applied only after clipping: it shifts the children while the visible area
		// stays in place.
		states.transform.translate(this->getPosition() + this->getChildWidgetsOffset());
		for (auto &widget : this->_widgets)
			if (widget->isVisible())
				widget->draw(target, states);
	}

	void Container::leftMousePressed(sf::Vector2f pos)
	{
		Widget::leftMousePressed(pos);

		// For a container at (100, 50) with an offset of (0, 20), a press at (120, 80) reaches the
		// children as (20, 10).
		Widget::Ptr widget = this->_inClientArea(pos) ? this->_widgetAt(pos - this->getPosition() - this->getChildWidgetsOffset()) : nullptr;

		if (!widget) {
			// A press that hits no enabled child takes the focus from the current one.
			if (auto focused = this->_focusedWidget)
				focused->setFocused(false);
			return;
		}
		this->_widgetWithLeftMouseDown = widget;
		widget->setFocused(true);
		widget->leftMousePressed(pos - this->getPosition() - this->getChildWidgetsOffset());
	}

	void Container::leftMouseReleased(sf::Vector2f pos)
	{
		// The release goes to the child under the pointer, which need not be the pressed one; that
		// one is told through leftMouseButtonNoLongerDown.
		Widget::Ptr widget = this->_inClientArea(pos) ? this->_widgetAt(pos - this->getPosition() - this->getChildWidgetsOffset()) : nullptr;

		if (widget)
			widget->leftMouseReleased(pos - this->getPosition() - this->getChildWidgetsOffset());
	}

	void Container::mouseMoved(sf::Vector2f pos)
	{
		Widget::mouseMoved(pos);

		sf::Vector2f local = pos - this->getPosition() - this->getChildWidgetsOffset();
		Widget::Ptr widget = this->_inClientArea(pos) ? this->_widgetAt(local) : nullptr;
		Widget::Ptr pressed = this->_widgetWithLeftMouseDown;

		this->_updateBelowMouse(widget);
		// A dragged child keeps receiving moves after the pointer leaves it, even outside the
		// client area. The comparison with widget prevents sending it the same move twice.
		if (pressed && pressed != widget && pressed->_wantsDrag())
			pressed->mouseMoved(local);
		if (widget)
			widget->mouseMoved(local);
	}

	bool Container::mouseWheelScrolled(float delta, sf::Vector2f pos)
	{
		Widget::Ptr widget = this->_inClientArea(pos) ? this->_widgetAt(pos - this->getPosition() - this->getChildWidgetsOffset()) : nullptr;

		return widget && widget->mouseWheelScrolled(delta, pos - this->getPosition() - this->getChildWidgetsOffset());
	}

	void Container::keyPressed(const sf::Event::KeyEvent &event)
	{
		// The local copy keeps the child alive should its handler remove it.
		if (Widget::Ptr widget = this->_focusedWidget)
			if (widget->isEnabled() && widget->isVisible())
				widget->keyPressed(event);
	}

	void Container::textEntered(std::uint32_t unicode)
	{
		if (Widget::Ptr widget = this->_focusedWidget)
			if (widget->isEnabled() && widget->isVisible())
				widget->textEntered(unicode);
	}

	void Container::mouseNoLongerOnWidget()
	{
		Widget::mouseNoLongerOnWidget();
		// Passes the news down, so nested children do not stay marked as hovered.
		this->_updateBelowMouse(nullptr);
	}

	void Container::leftMouseButtonNoLongerDown()
	{
		Widget::leftMouseButtonNoLongerDown();
		// Cleared by the move before the child is told, so a drag is over by the time its handler
		// runs.
		if (Widget::Ptr widget = std::move(this->_widgetWithLeftMouseDown))
			widget->leftMouseButtonNoLongerDown();
	}
}

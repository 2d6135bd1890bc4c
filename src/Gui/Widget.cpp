/*
 * Base behaviour of widgets: layout, focus, mouse state, renderer, signals and loading from a node
 * tree. Position and size are stored as layouts and evaluated at each read, so a change they
 * depend on shows at the next read. Focus is recorded both in the widget and in its parent's
 * _focusedWidget, and the two must change together. Hiding or disabling ends focus, hover and
 * press through the same methods that input uses, so the matching signals still run.
 */
#include <SFML/Graphics/Rect.hpp>
#include "Gui/Container.hpp"
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/LoadContext.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/Widget.hpp"

namespace tgui
{
	Widget::Widget(std::string type, std::unique_ptr<WidgetRenderer> renderer) :
		_type(std::move(type)),
		_renderer(std::move(renderer))
	{
		for (Signal *signal : {&this->onFocus, &this->onUnfocus, &this->onMouseEnter, &this->onMouseLeave})
			this->_registerSignal(*signal);
	}

	Widget::~Widget() = default;

	void Widget::_registerSignal(Signal &signal)
	{
		// Only the pointer is kept, so a registered signal must live as long as the widget.
		this->_signals.push_back(&signal);
	}

	void Widget::setPosition(const Layout2d &position)
	{
		this->_position = position;
	}

	sf::Vector2f Widget::_evaluate(const Layout2d &layout, bool &busy) const
	{
		// A layout that refers to what is under evaluation reads 0 for it
		if (busy)
			return {0, 0};
		// One flag covers both axes: while x is evaluated, a reference back to y of the same
		// layout also reads 0. Position and size have separate flags, so a position may depend on
		// the widget's own size.
		busy = true;

		sf::Vector2f result{layout.x.evaluate(*this, Layout::Axis::X), layout.y.evaluate(*this, Layout::Axis::Y)};

		busy = false;
		return result;
	}

	sf::Vector2f Widget::getPosition() const
	{
		return this->_evaluate(this->_position, this->_evaluatingPosition);
	}

	void Widget::setSize(const Layout2d &size)
	{
		this->_size = size;
		this->_sizeSet = true;
	}

	sf::Vector2f Widget::_layoutSize() const
	{
		return this->_evaluate(this->_size, this->_evaluatingSize);
	}

	sf::Vector2f Widget::getSize() const
	{
		return this->_layoutSize();
	}

	sf::Vector2f Widget::getAbsolutePosition() const
	{
		sf::Vector2f result = this->getPosition();

		// Adds each ancestor's position and the offset of its children. A widget at x 5 in a
		// parent at x 10 with offset 20 is at 35, when that parent has no parent itself.
		for (const Container *parent = this->_parent; parent; parent = parent->getParent())
			result += parent->getPosition() + parent->getChildWidgetsOffset();
		return result;
	}

	void Widget::setVisible(bool visible)
	{
		// Set before the calls below, so handlers of the unfocus and leave signals already see the
		// widget as hidden.
		this->_visible = visible;
		if (!visible) {
			this->setFocused(false);
			this->mouseNoLongerOnWidget();
			this->leftMouseButtonNoLongerDown();
		}
	}

	void Widget::setEnabled(bool enabled)
	{
		this->_enabled = enabled;
		if (!enabled) {
			this->setFocused(false);
			this->mouseNoLongerOnWidget();
			this->leftMouseButtonNoLongerDown();
		}
	}

	void Widget::setFocused(bool focused)
	{
		if (focused) {
			// With a parent, the whole change is left to it, because another child may have to
			// lose the focus first.
			if (this->_parent)
				this->_parent->_focusChild(*this);
			else if (!this->_focused) {
				this->_focused = true;
				this->onFocus.emit(this);
			}
			return;
		}
		if (!this->_focused)
			return;
		// Both records of the focus are cleared before the hook and the signal run. A handler that
		// calls setFocused(false) again then returns early instead of recursing.
		if (this->_parent && this->_parent->_focusedWidget.get() == this)
			this->_parent->_focusedWidget.reset();
		this->_focused = false;
		this->_onUnfocused();
		this->onUnfocus.emit(this);
	}

	void Widget::moveToFront()
	{
		if (this->_parent)
			this->_parent->_moveChild(*this, true);
	}

	void Widget::moveToBack()
	{
		if (this->_parent)
			this->_parent->_moveChild(*this, false);
	}

	void Widget::setRenderer(std::shared_ptr<RendererData> renderer)
	{
		this->_renderer->setData(std::move(renderer));
	}

	WidgetRenderer *Widget::getRenderer()
	{
		// Data that is also held elsewhere, such as by a theme or another widget, is cloned first,
		// so changes through the returned renderer stay with this widget. Nested renderers are
		// still shared after the clone.
		if (this->_renderer->getData().use_count() > 1)
			this->_renderer->setData(this->_renderer->getData()->clone());
		return this->_renderer.get();
	}

	Font Widget::_inheritedFont() const
	{
		// The widget's own font wins, then that of the nearest ancestor that has one, then the
		// global font.
		if (this->_font)
			return this->_font;
		for (const Container *parent = this->_parent; parent; parent = parent->getParent())
			if (parent->_font)
				return parent->_font;
		return getGlobalFont();
	}

	Signal &Widget::getSignal(const std::string &name)
	{
		for (Signal *signal : this->_signals)
			if (TextUtils::equalsIgnoreCase(signal->getName(), name))
				return *signal;
		throw Exception("No signal '" + name + "' in " + this->_type);
	}

	bool Widget::disconnect(unsigned id)
	{
		// Ids are unique across signals, so the search can stop at the first hit.
		for (Signal *signal : this->_signals)
			if (signal->disconnect(id))
				return true;
		return false;
	}

	void Widget::disconnectAll(const std::string &signalName)
	{
		// An empty name stands for all signals; an unknown one throws from getSignal.
		if (!signalName.empty()) {
			this->getSignal(signalName).disconnectAll();
			return;
		}
		for (Signal *signal : this->_signals)
			signal->disconnectAll();
	}

	bool Widget::mouseOnWidget(sf::Vector2f pos) const
	{
		// The point must be in the same coordinates as getPosition, relative to the parent. The
		// right and bottom edges are outside: at x 10 with width 50, 10 is on the widget and 60 is
		// not.
		return sf::FloatRect(this->getPosition(), this->getFullSize()).contains(pos);
	}

	void Widget::leftMousePressed(sf::Vector2f)
	{
		this->_mouseDown = true;
	}

	// Leaves _mouseDown as it is; leftMouseButtonNoLongerDown is what clears it.
	void Widget::leftMouseReleased(sf::Vector2f)
	{
	}

	void Widget::mouseMoved(sf::Vector2f pos)
	{
		// A widget dragged with the mouse outside it is no longer hovered
		if (!this->mouseOnWidget(pos)) {
			this->mouseNoLongerOnWidget();
			return;
		}
		// Further moves inside the widget stop here, so onMouseEnter runs once per entry.
		if (this->_mouseHover)
			return;
		this->_mouseHover = true;
		this->onMouseEnter.emit(this);
	}

	bool Widget::mouseWheelScrolled(float, sf::Vector2f)
	{
		return false;
	}

	void Widget::keyPressed(const sf::Event::KeyEvent &)
	{
	}

	void Widget::textEntered(std::uint32_t)
	{
	}

	void Widget::mouseNoLongerOnWidget()
	{
		// Keeps onMouseLeave paired with an earlier onMouseEnter, however often this is called.
		if (!this->_mouseHover)
			return;
		this->_mouseHover = false;
		this->onMouseLeave.emit(this);
	}

	void Widget::leftMouseButtonNoLongerDown()
	{
		this->_mouseDown = false;
	}

	void Widget::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		// Keys arrive in lower case from load, so the names compared here must be lower case too.
		if (key == "position")
			this->setPosition(Deserializer::toLayout2d(value));
		else if (key == "size")
			this->setSize(Deserializer::toLayout2d(value));
		else if (key == "visible")
			this->setVisible(Deserializer::toBool(value));
		else if (key == "enabled")
			this->setEnabled(Deserializer::toBool(value));
		else if (key == "textsize") {
			float size = Deserializer::toFloat(value);

			// Written as a negated range so that NaN is refused as well. The cast below drops the
			// fraction: 12.7 gives 12.
			if (!(size >= 1 && size <= 1000))
				throw Exception("expected a size from 1 to 1000, not '" + value + "'");
			this->setTextSize(static_cast<unsigned>(size));
		}
		else if (key == "renderer") {
			// "& Big" is looked up as "big". A value without the "&" is refused below even if a
			// renderer of that name exists.
			auto it = context.renderers.find(TextUtils::toLower(TextUtils::trim(value.substr(value.starts_with('&') ? 1 : 0))));

			if (!value.starts_with('&') || it == context.renderers.end())
				throw Exception("unknown renderer '" + value + "'");
			this->setRenderer(it->second);
		} else
			throw Exception("unknown property of " + this->_type);
	}

	// An unnamed section is built with an empty base directory, so its texture paths are used as
	// written.
	void Widget::_loadSection(const DataNode &node, LoadContext &context)
	{
		if (!TextUtils::equalsIgnoreCase(node.type, "Renderer"))
			throw context.error(node.line, "unexpected section '" + node.type + "' in " + this->_type);
		// A named one ("Renderer.1") may be shared by the widgets that follow with "Renderer = &1;"
		this->setRenderer(node.name.empty() ? RendererData::fromNode(node, context.source, "", context.renderers) : context.addRenderer(node));
	}

	void Widget::load(const DataNode &node, LoadContext &context)
	{
		// Properties take effect in file order, so those before a faulty one stay applied when the
		// error is thrown.
		for (auto &property : node.properties) {
			try {
				this->_loadProperty(TextUtils::toLower(property.key), property.value, context);
			} catch (const Exception &e) {
				throw context.error(property.line, property.key + ": " + e.what());
			}
		}
		for (auto &child : node.children)
			this->_loadSection(child, context);
	}
}

#ifndef EMBERLATTICE_TGUI_WIDGET_HPP
#define EMBERLATTICE_TGUI_WIDGET_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>
#include "Gui/Font.hpp"
#include "Gui/Layout2d.hpp"
#include "Gui/Signal.hpp"
#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	class Container;
	struct DataNode;
	struct LoadContext;

	/// The base of every widget: placement by layouts, visibility, enabled state, focus, renderer and signals.
	/// Mouse positions handed to the input functions are in the parent's child coordinates.
	class Widget : public std::enable_shared_from_this<Widget> {
	public:
		using Ptr = std::shared_ptr<Widget>;
		using ConstPtr = std::shared_ptr<const Widget>;

	private:
		std::string _type;
		std::string _name;
		Container *_parent = nullptr;
		Layout2d _position;
		Layout2d _size;
		bool _sizeSet = false;
		bool _visible = true;
		bool _enabled = true;
		bool _focused = false;
		mutable bool _evaluatingPosition = false;
		mutable bool _evaluatingSize = false;
		std::unique_ptr<WidgetRenderer> _renderer;
		std::vector<Signal *> _signals;
		Font _font;
		unsigned _textSize = 13;

		friend class Container;
		sf::Vector2f _evaluate(const Layout2d &layout, bool &busy) const;

	protected:
		bool _mouseHover = false;
		bool _mouseDown = false;

		Widget(std::string type, std::unique_ptr<WidgetRenderer> renderer);
		/// Makes the signal reachable by name through connect and getSignal
		void _registerSignal(Signal &signal);
		/// The renderer for drawing
		const WidgetRenderer &_look() const { return *this->_renderer; }
		/// Whether setSize was called (widgets without a size may size themselves)
		bool _hasSize() const { return this->_sizeSet; }
		/// The size given by the size layouts
		sf::Vector2f _layoutSize() const;
		/// The own font, else the nearest container's, else the global font
		Font _inheritedFont() const;
		/// Called when the widget loses the focus
		virtual void _onUnfocused() {}
		/// Whether the widget follows mouse moves outside itself while the left button, pressed on it, is down
		virtual bool _wantsDrag() const { return false; }

		/// Applies one property of a form; throws tgui::Exception (without file and line) when the key is unknown
		virtual void _loadProperty(const std::string &key, const std::string &value, LoadContext &context);
		/// Applies one nested section of a form ("Renderer" here); throws tgui::Exception with file and line
		virtual void _loadSection(const DataNode &node, LoadContext &context);

	public:
		/// Sent when the widget gains or loses the focus, and when the mouse enters or leaves it
		SignalNone onFocus{"Focused"};
		SignalNone onUnfocus{"Unfocused"};
		SignalNone onMouseEnter{"MouseEntered"};
		SignalNone onMouseLeave{"MouseLeft"};

		virtual ~Widget();
		Widget(const Widget &) = delete;
		Widget &operator=(const Widget &) = delete;

		/// The type name, such as "Button" or "ChildWindow" (also the id of its renderer in a theme)
		const std::string &getWidgetType() const { return this->_type; }
		/// The name the widget was added under
		const std::string &getWidgetName() const { return this->_name; }
		Container *getParent() const { return this->_parent; }

		/// Position of the widget's top-left corner in its parent
		void setPosition(const Layout2d &position);
		void setPosition(Layout x, Layout y) { this->setPosition(Layout2d(std::move(x), std::move(y))); }
		/// The position, evaluated now
		sf::Vector2f getPosition() const;
		const Layout2d &getPositionLayout() const { return this->_position; }
		void setSize(const Layout2d &size);
		void setSize(Layout width, Layout height) { this->setSize(Layout2d(std::move(width), std::move(height))); }
		/// The size, evaluated now
		virtual sf::Vector2f getSize() const;
		const Layout2d &getSizeLayout() const { return this->_size; }
		/// The size including parts drawn around the size (such as a title bar)
		virtual sf::Vector2f getFullSize() const { return this->getSize(); }
		/// The position in the Gui's view
		sf::Vector2f getAbsolutePosition() const;

		/// A hidden widget is neither drawn nor reached by the mouse, and loses the focus
		void setVisible(bool visible);
		bool isVisible() const { return this->_visible; }
		/// A disabled widget takes no input, nor do the widgets inside it; it still covers what is below it
		void setEnabled(bool enabled);
		bool isEnabled() const { return this->_enabled; }
		/// Focusing also focuses the containers above and unfocuses the widget focused before
		void setFocused(bool focused);
		bool isFocused() const { return this->_focused; }
		/// Whether the Tab key may move the focus to this widget
		virtual bool canGainFocus() const { return false; }

		/// Draws the widget above (or below) its siblings; it then takes the mouse first (or last)
		void moveToFront();
		void moveToBack();

		/// Shares a renderer (as from a theme); null gives the default look
		void setRenderer(std::shared_ptr<RendererData> renderer);
		/// The renderer, made the widget's own first, so changes do not reach widgets that shared it
		WidgetRenderer *getRenderer();
		/// The renderer, possibly shared with other widgets
		WidgetRenderer *getSharedRenderer() { return this->_renderer.get(); }

		/// Text size in pixels (13 by default)
		void setTextSize(unsigned size) { this->_textSize = size; }
		unsigned getTextSize() const { return this->_textSize; }
		/// Overrides the inherited font for this widget (and the widgets inside it)
		void setFont(const Font &font) { this->_font = font; }
		Font getFont() const { return this->_inheritedFont(); }

		/// The signal of that name (case-insensitive); throws tgui::Exception when the widget has none
		Signal &getSignal(const std::string &name);
		/// Connects a handler to the named signal; see Signal::connect
		template<typename F, typename... Args>
		unsigned connect(const std::string &signalName, F &&handler, Args &&...args)
		{
			return this->getSignal(signalName).connect(std::forward<F>(handler), std::forward<Args>(args)...);
		}
		bool disconnect(unsigned id);
		/// Disconnects every handler of the named signal, or of all signals with an empty name
		void disconnectAll(const std::string &signalName = "");

		/// Whether the position (in the parent's child coordinates) is on the widget
		virtual bool mouseOnWidget(sf::Vector2f pos) const;
		virtual void leftMousePressed(sf::Vector2f pos);
		virtual void leftMouseReleased(sf::Vector2f pos);
		virtual void mouseMoved(sf::Vector2f pos);
		/// Returns whether the widget used the wheel
		virtual bool mouseWheelScrolled(float delta, sf::Vector2f pos);
		virtual void keyPressed(const sf::Event::KeyEvent &event);
		virtual void textEntered(std::uint32_t unicode);
		virtual void mouseNoLongerOnWidget();
		virtual void leftMouseButtonNoLongerDown();

		/// Draws the widget; states carry the transform of the parent's child origin
		virtual void draw(sf::RenderTarget &target, sf::RenderStates states) const = 0;

		/// Applies a form section to the widget; throws tgui::Exception with file and line
		void load(const DataNode &node, LoadContext &context);
	};
}

#endif //EMBERLATTICE_TGUI_WIDGET_HPP

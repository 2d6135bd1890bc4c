#ifndef EMBERLATTICE_TGUI_CONTAINER_HPP
#define EMBERLATTICE_TGUI_CONTAINER_HPP

#include <memory>
#include <string>
#include <vector>
#include "Gui/Widget.hpp"

namespace tgui
{
	/// A widget holding other widgets. Later-added widgets are drawn above earlier ones and take the mouse
	/// first; a disabled container passes no input to the widgets inside it.
	class Container : public Widget {
	private:
		std::vector<Widget::Ptr> _widgets;
		Widget::Ptr _widgetBelowMouse;
		Widget::Ptr _widgetWithLeftMouseDown;
		Widget::Ptr _focusedWidget;

		friend class Widget;
		void _focusChild(Widget &child);
		void _moveChild(Widget &child, bool toFront);
		void _updateBelowMouse(const Widget::Ptr &widget);

	protected:
		/// The top-most visible child under the position (child coordinates); null when none, or when the
		/// top-most one is disabled (it covers what is below)
		Widget::Ptr _widgetAt(sf::Vector2f pos) const;
		Container(std::string type, std::unique_ptr<WidgetRenderer> renderer);
		/// The visible area of the children, relative to the container's position
		virtual sf::FloatRect _clientRect() const;
		/// Whether the position (parent's child coordinates) is in the client area
		bool _inClientArea(sf::Vector2f pos) const;
		bool _wantsDrag() const override;
		/// Whether Tab cycles within the container (the root, a window) rather than moving on after it
		virtual bool _keepsTabFocus() const { return !this->getParent(); }
		/// Draws the visible children, clipped to the inner area
		void _drawChildren(sf::RenderTarget &target, sf::RenderStates states) const;
		void _onUnfocused() override;
		/// Widget sections become children
		void _loadSection(const DataNode &node, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<Container>;

		~Container() override;

		/// Adds the widget on top of the others, taking it from its former parent
		virtual void add(const Widget::Ptr &widget, const std::string &name = "");
		/// Returns false when the widget is not a child of this container
		virtual bool remove(const Widget::Ptr &widget);
		void removeAllWidgets();
		/// The widget of that name, searched among the children, then inside the child containers;
		/// null when absent (an empty name finds nothing)
		Widget::Ptr get(const std::string &name) const;
		/// The widget of that name and type, or null
		template<typename T>
		std::shared_ptr<T> get(const std::string &name) const
		{
			return std::dynamic_pointer_cast<T>(this->get(name));
		}
		/// As get, with exact or case-insensitive names
		Widget::Ptr findWidget(const std::string &name, bool exactCase) const;
		const std::vector<Widget::Ptr> &getWidgets() const { return this->_widgets; }
		/// The names of the children, in order (empty for unnamed ones)
		std::vector<sf::String> getWidgetNames() const;
		/// The child that has the focus, or null
		Widget::Ptr getFocusedChild() const { return this->_focusedWidget; }
		/// Moves the focus to the next child that can take it (within the focused child container, if any)
		bool focusNextWidget();

		/// Loads a form file into this container, replacing the widgets by default. On a missing or bad form
		/// throws tgui::Exception "path:line: reason" and leaves the container as it was.
		void loadWidgetsFromFile(const std::string &path, bool replaceExisting = true);

		/// The size of the area where the children live
		virtual sf::Vector2f getInnerSize() const { return this->getSize(); }
		/// Where the children's origin lies relative to the container's position
		virtual sf::Vector2f getChildWidgetsOffset() const { return {0, 0}; }

		void leftMousePressed(sf::Vector2f pos) override;
		void leftMouseReleased(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		bool mouseWheelScrolled(float delta, sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void textEntered(std::uint32_t unicode) override;
		void mouseNoLongerOnWidget() override;
		void leftMouseButtonNoLongerDown() override;
	};
}

#endif //EMBERLATTICE_TGUI_CONTAINER_HPP

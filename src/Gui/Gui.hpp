#ifndef EMBERLATTICE_TGUI_GUI_HPP
#define EMBERLATTICE_TGUI_GUI_HPP

#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>
#include "Gui/Container.hpp"

namespace tgui
{
	/// The widgets of one render target: takes the window's events, draws the widgets on the target.
	/// Its root covers the view (so "&.w" of a top-level widget is the view's width).
	class Gui {
	private:
		class RootContainer;

		sf::RenderTarget *_target = nullptr;
		sf::View _view;
		std::shared_ptr<RootContainer> _root;
		bool _tabKeyUsageEnabled = true;

	public:
		/// A Gui without target: it draws nothing until setTarget
		Gui();
		/// Draws on the target, with a view of its whole size
		explicit Gui(sf::RenderTarget &target);
		~Gui();
		Gui(const Gui &) = delete;
		Gui &operator=(const Gui &) = delete;

		void setTarget(sf::RenderTarget &target);
		sf::RenderTarget *getTarget() const { return this->_target; }
		/// The view the widgets are drawn and hit-tested in
		void setView(const sf::View &view);
		const sf::View &getView() const { return this->_view; }

		/// Hands an event to the widgets; returns whether a widget used it.
		/// Mouse positions are mapped from the target's pixels through the view.
		bool handleEvent(sf::Event event);
		/// Draws every visible widget with the Gui's view, then puts the target's view back
		void draw();

		void add(const Widget::Ptr &widget, const std::string &name = "");
		bool remove(const Widget::Ptr &widget);
		void removeAllWidgets();
		/// The widget of that name, searched through every container; null when absent
		Widget::Ptr get(const std::string &name) const;
		template<typename T>
		std::shared_ptr<T> get(const std::string &name) const
		{
			return std::dynamic_pointer_cast<T>(this->get(name));
		}
		const std::vector<Widget::Ptr> &getWidgets() const;
		std::vector<sf::String> getWidgetNames() const;
		/// The root container holding the top-level widgets
		Container::Ptr getContainer() const;
		/// Loads a form file into the root (see Container::loadWidgetsFromFile)
		void loadWidgetsFromFile(const std::string &path, bool replaceExisting = true);
		void unfocusAllWidgets();
		/// Moves the focus to the next widget that can take it; returns whether one took it
		bool focusNextWidget();

		/// The font of the widgets that have none of their own; the global font when not set
		void setFont(const Font &font);
		Font getFont() const;

		/// Whether the Tab key moves the focus (the default) rather than reaching the focused widget
		bool isTabKeyUsageEnabled() const { return this->_tabKeyUsageEnabled; }
		void setTabKeyUsageEnabled(bool enabled) { this->_tabKeyUsageEnabled = enabled; }
	};
}

#endif //EMBERLATTICE_TGUI_GUI_HPP

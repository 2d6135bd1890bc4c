#ifndef EMBERLATTICE_TGUI_MENUBAR_HPP
#define EMBERLATTICE_TGUI_MENUBAR_HPP

#include <functional>
#include <vector>
#include "Gui/Renderers/MenuBarRenderer.hpp"
#include "Gui/Widget.hpp"

namespace tgui
{
	/// A bar of menus, each opening a list of items below it when clicked. A disabled menu does not open.
	/// Clicking an item closes the menu and sends "MenuItemClicked" with the item (or the menu and item).
	class MenuBar : public Widget {
	private:
		struct Menu {
			sf::String text;
			std::vector<sf::String> items;
			bool enabled = true;
		};

		std::vector<Menu> _menus;
		int _openMenu = -1;
		int _hoveredItem = -1;

		Menu *_findMenu(const sf::String &text);
		float _menuLeft(size_t index) const;
		float _menuWidth(size_t index) const;
		/// The open list, relative to the bar's position
		sf::FloatRect _listRect() const;
		int _menuAt(sf::Vector2f local) const;
		int _itemAt(sf::Vector2f local) const;
		void _open(int index);

	protected:
		void _onUnfocused() override { this->_openMenu = -1; }
		void _loadSection(const DataNode &node, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<MenuBar>;

		SignalMenuItem onMenuItemClick{"MenuItemClicked"};

		MenuBar();
		static Ptr create();

		void addMenu(const sf::String &text);
		/// Adds the item to the last menu; false when there is no menu
		bool addMenuItem(const sf::String &text);
		/// Adds the item to that menu; false when there is no such menu
		bool addMenuItem(const sf::String &menu, const sf::String &text);
		bool removeMenu(const sf::String &menu);
		void removeAllMenus();
		/// A disabled menu does not open (and closes when open); false when there is no such menu
		bool setMenuEnabled(const sf::String &menu, bool enabled);
		bool getMenuEnabled(const sf::String &menu) const;
		/// The menus' texts, in order
		std::vector<sf::String> getMenuNames() const;
		std::vector<sf::String> getMenuItems(const sf::String &menu) const;
		/// Whether a menu's list is open
		bool isMenuOpen() const { return this->_openMenu >= 0; }

		/// Connects a handler (with its bound arguments) to one item of one menu
		template<typename F, typename... Args>
		unsigned connectMenuItem(const sf::String &menu, const sf::String &item, F &&handler, Args &&...args)
		{
			std::function<void()> call = [f = std::forward<F>(handler), ...bound = std::forward<Args>(args)]() mutable { std::invoke(f, bound...); };

			return this->onMenuItemClick.connect([menu, item, call](const std::vector<sf::String> &path) {
				if (path.size() == 2 && path[0] == menu && path[1] == item)
					call();
			});
		}
		MenuBarRenderer *getRenderer() { return static_cast<MenuBarRenderer *>(Widget::getRenderer()); }
		MenuBarRenderer *getSharedRenderer() { return static_cast<MenuBarRenderer *>(Widget::getSharedRenderer()); }

		bool mouseOnWidget(sf::Vector2f pos) const override;
		void leftMousePressed(sf::Vector2f pos) override;
		void leftMouseReleased(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		void mouseNoLongerOnWidget() override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_MENUBAR_HPP

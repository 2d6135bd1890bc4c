/*
 * Runs a row of menus and the list of the one that is open, with _openMenu as the shared state: an
 * index into _menus, or -1 when closed. Mouse events are made relative to the bar, then _menuAt
 * and _itemAt turn them into indexes using the same widths and offsets that draw uses, so hit
 * areas and drawing must change together. A press opens or closes a menu, moving switches between
 * menus and marks an item, and a release on an item closes the list and sends the signal.
 */
#include <algorithm>
#include "Gui/Draw.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/LoadContext.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/Widgets/MenuBar.hpp"

namespace tgui
{
	MenuBar::MenuBar() :
		Widget("MenuBar", std::make_unique<MenuBarRenderer>())
	{
		this->_registerSignal(this->onMenuItemClick);
		// The bar's height is also the row height of the open list, so resizing the bar changes
		// both.
		this->setSize("100%", 20);
	}

	MenuBar::Ptr MenuBar::create()
	{
		return std::make_shared<MenuBar>();
	}

	// The first menu with this text wins, so a later duplicate is out of reach by name. The
	// pointer goes into _menus and holds only until that vector changes.
	MenuBar::Menu *MenuBar::_findMenu(const sf::String &text)
	{
		auto it = std::find_if(this->_menus.begin(), this->_menus.end(), [&text](const Menu &menu){ return menu.text == text; });

		return it == this->_menus.end() ? nullptr : &*it;
	}

	void MenuBar::addMenu(const sf::String &text)
	{
		this->_menus.push_back({text, {}, true});
	}

	bool MenuBar::addMenuItem(const sf::String &text)
	{
		if (this->_menus.empty())
			return false;
		this->_menus.back().items.push_back(text);
		return true;
	}

	bool MenuBar::addMenuItem(const sf::String &menu, const sf::String &text)
	{
		Menu *found = this->_findMenu(menu);

		if (!found)
			return false;
		found->items.push_back(text);
		return true;
	}

	bool MenuBar::removeMenu(const sf::String &menu)
	{
		Menu *found = this->_findMenu(menu);

		if (!found)
			return false;
		// The pointer's distance from the start of the vector is the menu's index.
		this->_menus.erase(this->_menus.begin() + (found - this->_menus.data()));
		// Removal shifts the later menus down, so a kept index could name another menu or lie past
		// the end. With menu 2 of 3 open, removing menu 0 leaves only indexes 0 and 1.
		this->_openMenu = -1;
		return true;
	}

	void MenuBar::removeAllMenus()
	{
		this->_menus.clear();
		this->_openMenu = -1;
	}

	bool MenuBar::setMenuEnabled(const sf::String &menu, bool enabled)
	{
		Menu *found = this->_findMenu(menu);

		if (!found)
			return false;
		found->enabled = enabled;
		// Disabling some other menu leaves the open list alone.
		if (!enabled && this->_openMenu == found - this->_menus.data())
			this->_openMenu = -1;
		return true;
	}

	bool MenuBar::getMenuEnabled(const sf::String &menu) const
	{
		// The cast lets const methods share the lookup, which itself changes nothing.
		Menu *found = const_cast<MenuBar *>(this)->_findMenu(menu);

		return found && found->enabled;
	}

	std::vector<sf::String> MenuBar::getMenuNames() const
	{
		std::vector<sf::String> names;

		for (auto &menu : this->_menus)
			names.push_back(menu.text);
		return names;
	}

	std::vector<sf::String> MenuBar::getMenuItems(const sf::String &menu) const
	{
		Menu *found = const_cast<MenuBar *>(this)->_findMenu(menu);

		return found ? found->items : std::vector<sf::String>{};
	}

	float MenuBar::_menuWidth(size_t index) const
	{
		// Leaves 10 on each side of the text, matching the offset at which draw places it.
		return Draw::textWidth(this->_menus[index].text, this->getFont(), this->getTextSize()) + 20;
	}

	// Adds up the widths of the menus before this one: widths of 50 and 60 put menu 2 at 110.
	float MenuBar::_menuLeft(size_t index) const
	{
		float left = 0;

		for (size_t i = 0; i < index; i++)
			left += this->_menuWidth(i);
		return left;
	}

	// Empty while no menu is open, so it contains no point. The list is at least as wide as its
	// menu title and has one row of bar height per item: 3 items under a bar 20 high span 20 to
	// 80.
	sf::FloatRect MenuBar::_listRect() const
	{
		if (this->_openMenu < 0)
			return {};

		const Menu &menu = this->_menus[this->_openMenu];
		float width = this->_menuWidth(this->_openMenu);
		float height = this->getSize().y;

		for (auto &item : menu.items)
			width = std::max(width, Draw::textWidth(item, this->getFont(), this->getTextSize()) + 30);
		return {this->_menuLeft(this->_openMenu), height, width, height * menu.items.size()};
	}

	int MenuBar::_menuAt(sf::Vector2f local) const
	{
		if (local.y < 0 || local.y >= this->getSize().y)
			return -1;
		// The left edge counts and the right edge does not, so a shared edge belongs to one menu
		// only.
		for (size_t i = 0; i < this->_menus.size(); i++)
			if (local.x >= this->_menuLeft(i) && local.x < this->_menuLeft(i) + this->_menuWidth(i))
				return static_cast<int>(i);
		return -1;
	}

	int MenuBar::_itemAt(sf::Vector2f local) const
	{
		sf::FloatRect list = this->_listRect();

		if (!list.contains(local))
			return -1;
		// With a bar 20 high, y 45 lies 25 into the list, and 25 / 20 truncates to row 1. A bar of
		// zero height has an empty list, so the division is not reached.
		return static_cast<int>((local.y - list.top) / this->getSize().y);
	}

	// A disabled menu or a negative index closes whatever is open. The hovered row is cleared
	// because it belonged to the previous list.
	void MenuBar::_open(int index)
	{
		this->_hoveredItem = -1;
		this->_openMenu = index >= 0 && this->_menus[index].enabled ? index : -1;
		// The list is drawn over the widgets added after the bar
		if (this->_openMenu >= 0)
			this->moveToFront();
	}

	// The open list hangs outside the bar's own rectangle, so it is tested as well to count as
	// part of the widget.
	bool MenuBar::mouseOnWidget(sf::Vector2f pos) const
	{
		sf::FloatRect list = this->_listRect();

		return Widget::mouseOnWidget(pos) || list.contains(pos - this->getPosition());
	}

	// Pressing the open menu's title closes it. A press on an item changes nothing yet, since the
	// release picks it; a press elsewhere closes the list.
	void MenuBar::leftMousePressed(sf::Vector2f pos)
	{
		sf::Vector2f local = pos - this->getPosition();
		int menu = this->_menuAt(local);

		Widget::leftMousePressed(pos);
		if (menu >= 0)
			this->_open(menu == this->_openMenu ? -1 : menu);
		else if (this->_itemAt(local) < 0)
			this->_openMenu = -1;
	}

	void MenuBar::leftMouseReleased(sf::Vector2f pos)
	{
		int item = this->_itemAt(pos - this->getPosition());

		if (item < 0)
			return;

		Widget::Ptr self = this->shared_from_this();
		const Menu &menu = this->_menus[this->_openMenu];
		// The texts are copied before the signal, because a handler may change or remove the
		// menus. The two-part path is what connectMenuItem compares.
		MenuItemPath path{menu.items[item], {menu.text, menu.items[item]}};

		this->_openMenu = -1;
		this->onMenuItemClick.emit(this, path);
	}

	void MenuBar::mouseMoved(sf::Vector2f pos)
	{
		sf::Vector2f local = pos - this->getPosition();
		int menu = this->_menuAt(local);

		Widget::mouseMoved(pos);
		// An open list follows the mouse along the bar
		if (this->_openMenu >= 0 && menu >= 0 && menu != this->_openMenu)
			this->_open(menu);
		// Looked up after a possible switch, so the row refers to the list now open.
		this->_hoveredItem = this->_itemAt(local);
	}

	void MenuBar::mouseNoLongerOnWidget()
	{
		Widget::mouseNoLongerOnWidget();
		this->_hoveredItem = -1;
	}

	void MenuBar::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const MenuBarRenderer &>(this->_look());
		sf::Vector2f position = this->getPosition();
		sf::Vector2f size = this->getSize();
		Font font = this->getFont();
		unsigned textSize = this->getTextSize();
		float textTop = (size.y - Draw::lineHeight(font, textSize)) / 2;
		Color background = look.getBackgroundColor().orElse(Color(245, 245, 245));
		Color text = look.getTextColor().orElse(Color(60, 60, 60));
		Color selected = look.getSelectedBackgroundColor().orElse(Color(0, 110, 255));
		Color selectedText = look.getSelectedTextColor().orElse(Color::White);

		Draw::rect(target, states, {position, size}, background);
		for (size_t i = 0; i < this->_menus.size(); i++) {
			bool open = static_cast<int>(i) == this->_openMenu;
			float left = position.x + this->_menuLeft(i);

			if (open)
				Draw::rect(target, states, {left, position.y, this->_menuWidth(i), size.y}, selected);
			Draw::text(target, states, this->_menus[i].text, font, textSize,
				!this->_menus[i].enabled ? look.getTextColorDisabled().orElse(Color(160, 160, 160)) : open ? selectedText : text,
				{left + 10, position.y + textTop});
		}
		if (this->_openMenu < 0)
			return;

		sf::FloatRect list = this->_listRect();
		auto &items = this->_menus[this->_openMenu].items;

		// The list is relative to the bar, so it is moved to the bar's position for drawing.
		list.left += position.x;
		list.top += position.y;
		Draw::rect(target, states, list, background);
		for (size_t i = 0; i < items.size(); i++) {
			float top = list.top + i * size.y;
			bool hovered = static_cast<int>(i) == this->_hoveredItem;

			if (hovered)
				Draw::rect(target, states, {list.left, top, list.width, size.y}, selected);
			Draw::text(target, states, items[i], font, textSize, hovered ? selectedText : text, {list.left + 10, top + textTop});
		}
	}

	// Builds a menu from a "Menu" section and leaves other section types to the base class.
	void MenuBar::_loadSection(const DataNode &node, LoadContext &context)
	{
		if (!TextUtils::equalsIgnoreCase(node.type, "Menu")) {
			Widget::_loadSection(node, context);
			return;
		}

		Menu menu;

		for (auto &property : node.properties) {
			std::string key = TextUtils::toLower(property.key);

			try {
				if (key == "text")
					menu.text = Deserializer::toString(property.value);
				else if (key == "items")
					for (auto &item : Deserializer::toStringList(property.value))
						menu.items.emplace_back(item);
				else if (key == "enabled")
					menu.enabled = Deserializer::toBool(property.value);
				else
					throw Exception("unknown property of a menu");
			} catch (const Exception &e) {
				// Adds the line and the key to the message, for bad values and unknown keys alike.
				throw context.error(property.line, property.key + ": " + e.what());
			}
		}
		if (!node.children.empty())
			throw context.error(node.children[0].line, "a menu holds no sections");
		// Added only once everything has been read, so a failing section leaves no partial menu.
		this->_menus.push_back(std::move(menu));
	}
}

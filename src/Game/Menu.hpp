#ifndef EMBERLATTICE_MENU_HPP
#define EMBERLATTICE_MENU_HPP

#include <functional>
#include <vector>
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// What the menu is built from: the stem of the entry's text images, its description and its action.
	struct MenuItemSkeleton {
		const char *name;
		/// Kept by the item, never drawn.
		const char *description;
		std::function<void ()> onSelect;
	};

	/// One entry of the title menu: a bar sliding out, a label fading in, a cursor and glow when selected.
	/// Owns one texture reference per sprite. Main thread, or the thread that builds the title screen.
	class MenuItem {
	private:
		mutable Sprite _bar;
		mutable Sprite _cursor;
		mutable Sprite _text;
		mutable Sprite _blur;
		unsigned _index;
		int _highlight = 0;
		int _appear = 0;
		std::function<void ()> _onSelect;

		void _updateAtRest();
		void _updateAppearing();

	public:
		bool selected = false;
		bool visible = false;
		const char *description;

		MenuItem(unsigned index, const MenuItemSkeleton &skeleton);
		~MenuItem();
		MenuItem(MenuItem &&other) noexcept;
		MenuItem(const MenuItem &) = delete;
		MenuItem &operator=(const MenuItem &) = delete;
		MenuItem &operator=(MenuItem &&) = delete;

		/// One animation step; a confirm runs the action (after the confirm sound) only when selected.
		void update(bool confirm);
		/// Draws the bar, the cursor, the label and the glow, in this order.
		void render() const;

		const Sprite &bar() const { return this->_bar; }
		const Sprite &cursor() const { return this->_cursor; }
		const Sprite &text() const { return this->_text; }
		const Sprite &blur() const { return this->_blur; }
		int highlight() const { return this->_highlight; }
		int appear() const { return this->_appear; }
	};

	/// The title screen's vertical menu: a separator that grows over 60 steps, the entries appearing one
	/// after another; confirms reach the selected entry only while the menu is at rest.
	class Menu {
	private:
		std::vector<MenuItem> _items;
		mutable Sprite _separator;
		mutable Sprite _separatorTop;
		mutable Sprite _separatorBottom;
		unsigned _counter = 0;
		unsigned _selected = 0;

	public:
		/// Asks the menu to open (true) or close (false).
		bool shown = false;

		/// Needs at least one skeleton; each action must be set.
		explicit Menu(std::vector<MenuItemSkeleton> &&skeletons);
		~Menu();
		Menu(const Menu &) = delete;
		Menu &operator=(const Menu &) = delete;

		/// One step with the menu device's record of this step; n at 1 is a confirm.
		void update(InputStruct input);
		/// Draws nothing while closed and not asked to open.
		void render() const;
		unsigned getSelectedItem() const;
		/// Any index, negative ones counted from the end, wraps to an item.
		void setSelectedItem(int index);

		unsigned counter() const { return this->_counter; }
		const std::vector<MenuItem> &items() const { return this->_items; }
		const Sprite &separator() const { return this->_separator; }
		const Sprite &separatorTop() const { return this->_separatorTop; }
		const Sprite &separatorBottom() const { return this->_separatorBottom; }
	};
}

#endif //EMBERLATTICE_MENU_HPP

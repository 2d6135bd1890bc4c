/*
 * Animates a vertical menu whose separator line grows as its items appear one after another. Menu
 * steps an opening counter and decides when each item becomes visible; every MenuItem then runs
 * its own appearance and highlight counters and turns them into texture rectangles and colours.
 * Selection is held twice, as the menu's index and as a flag on the item, and setSelectedItem
 * changes both together. Sprites hold texture handles that are released by their owner's
 * destructor.
 */
#include <string>
#include <utility>
#include "Game/Menu.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr unsigned OPEN_STEPS = 60;
		constexpr int APPEAR_STEPS = 75;
		constexpr int HIGHLIGHT_STEPS = 15;
		constexpr int ITEM_SPACING = 65;
		constexpr int BAR_ALPHA = 204;

		void loadInto(Sprite &sprite, const std::string &path)
		{
			sprite.textureHandle = game->textureMgr.load(path);
			game->textureMgr.setTexture(sprite);
		}

		// The alpha must already lie within 0 to 255, as the cast would wrap anything else.
		sf::Color white(int alpha)
		{
			return sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha));
		}

		void release(Sprite &sprite)
		{
			game->textureMgr.remove(sprite.textureHandle);
			sprite.textureHandle = 0;
		}
	}

	MenuItem::MenuItem(unsigned index, const MenuItemSkeleton &skeleton) :
		_index(index),
		_onSelect(skeleton.onSelect),
		description(skeleton.description)
	{
		// Items stack 65 apart: index 2 has an offset of 130, so its bar sits at 451.
		float y = static_cast<float>(ITEM_SPACING * index);
		std::string stem = std::string("assets/ui/text/") + skeleton.name;

		loadInto(this->_bar, "assets/ui/buttonbar.png");
		loadInto(this->_cursor, "assets/ui/cursor.png");
		loadInto(this->_text, stem + ".png");
		loadInto(this->_blur, stem + "_blur.png");
		// Starts invisible; the update methods raise the alpha.
		for (Sprite *sprite : {&this->_bar, &this->_cursor, &this->_text, &this->_blur})
			sprite->setColor(sf::Color::Transparent);
		this->_bar.setPosition(842, 321 + y);
		this->_cursor.setPosition(842, 339 + y);
		this->_text.setPosition(868, 331 + y);
		this->_blur.setPosition(868, 331 + y);
	}

	// Needed for storage in a vector: the handles pass to the new item, and zeroing the old ones
	// keeps the old item's destructor from releasing textures still in use.
	MenuItem::MenuItem(MenuItem &&other) noexcept :
		_bar(other._bar),
		_cursor(other._cursor),
		_text(other._text),
		_blur(other._blur),
		_index(other._index),
		_highlight(other._highlight),
		_appear(other._appear),
		_onSelect(std::move(other._onSelect)),
		selected(other.selected),
		visible(other.visible),
		description(other.description)
	{
		// The references move with the sprites.
		for (Sprite *sprite : {&other._bar, &other._cursor, &other._text, &other._blur})
			sprite->textureHandle = 0;
	}

	MenuItem::~MenuItem()
	{
		for (Sprite *sprite : {&this->_bar, &this->_cursor, &this->_text, &this->_blur})
			release(*sprite);
	}

	void MenuItem::_updateAtRest()
	{
		if (this->selected && this->_highlight < HIGHLIGHT_STEPS)
			this->_highlight++;
		else if (!this->selected && this->_highlight > 0)
			this->_highlight--;
		// The rectangle's right edge stays at 61 while its left edge moves from -543 to -603, so
		// the bar lengthens by 60 as the highlight goes from 0 to 15. At 15 the alpha is 17 * 15 =
		// 255.
		this->_bar.setTextureRect({-543 - 4 * this->_highlight, 0, 604 + 4 * this->_highlight, 60});
		this->_cursor.setColor(white(17 * this->_highlight));
		this->_blur.setColor(white(17 * this->_highlight));
	}

	// Plays in three stages: up to 15 the bar fades in as a square, up to 45 it slides out to full
	// length, and up to 75 the text fades in. Counting up takes 75 updates, counting down by 3
	// takes 25.
	void MenuItem::_updateAppearing()
	{
		int s = this->selected;

		if (this->visible)
			this->_appear = std::min(this->_appear + 1, APPEAR_STEPS);
		else
			this->_appear = std::max(this->_appear - 3, 0);
		// Set straight to its end value, so that the bar's length matches when _updateAtRest takes
		// over.
		this->_highlight = HIGHLIGHT_STEPS * s;

		int a = this->_appear;

		if (a <= 15) {
			this->_bar.setTextureRect({0, 0, 60, 60});
			this->_bar.setColor(white(BAR_ALPHA * a / 15));
		} else if (a <= 45)
			// C++ division rounds toward zero, as the slide needs.
			this->_bar.setTextureRect({(a - 15) * (-543 - 60 * s) / 30, 0, 604 + 60 * s, 60});
		if (a <= 45) {
			this->_text.setColor(sf::Color::Transparent);
			this->_cursor.setColor(sf::Color::Transparent);
			this->_blur.setColor(sf::Color::Transparent);
			return;
		}

		// At step 60 the alpha is 255 * 15 / 30 = 127, and it reaches 255 at step 75.
		auto color = white(255 * (a - 45) / 30);

		this->_text.setColor(color);
		if (this->selected) {
			this->_cursor.setColor(color);
			this->_blur.setColor(color);
		}
	}

	void MenuItem::update(bool confirm)
	{
		// The action runs before the animation step, so a change it makes to this item's flags
		// already counts below.
		if (confirm && this->selected) {
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_onSelect();
		}
		if (this->_appear == (this->visible ? APPEAR_STEPS : 0))
			this->_updateAtRest();
		else
			this->_updateAppearing();
	}

	void MenuItem::render() const
	{
		for (Sprite *sprite : {&this->_bar, &this->_cursor, &this->_text, &this->_blur})
			game->textureMgr.render(*sprite);
	}

	Menu::Menu(std::vector<MenuItemSkeleton> &&skeletons)
	{
		// The first item is selected below and setSelectedItem divides by the item count, so an
		// empty menu is not allowed.
		DEBUG_ASSERT(!skeletons.empty());
		loadInto(this->_separator, "assets/ui/separator.png");
		loadInto(this->_separatorTop, "assets/ui/separator.png");
		loadInto(this->_separatorBottom, "assets/ui/separator.png");
		this->_separator.setTextureRect({47, 0, 47, 5});
		this->_separator.setPosition(817, 312);
		this->_separatorTop.setTextureRect({0, 0, 47, 63});
		this->_separatorTop.setPosition(817, 249);
		this->_separatorBottom.setTextureRect({0, 0, 47, 63});
		// With the origin near the middle of the 47 by 63 piece, the half turn flips the top cap
		// in place to make the bottom one.
		this->_separatorBottom.setOrigin(23, 32);
		this->_separatorBottom.setRotation(180);
		this->_separatorBottom.setPosition(840, 339);
		// Reserving up front spares the items from being moved while the vector fills.
		this->_items.reserve(skeletons.size());
		for (unsigned i = 0; i < skeletons.size(); i++)
			this->_items.emplace_back(i, skeletons[i]);
		this->_items[0].selected = true;
	}

	Menu::~Menu()
	{
		release(this->_separator);
		release(this->_separatorTop);
		release(this->_separatorBottom);
	}

	void Menu::update(InputStruct input)
	{
		unsigned n = this->_items.size();

		// Items receive the confirm press only when the counter is at rest; while it is moving
		// they get false, so a press is ignored.
		if (this->_counter == (this->shown ? OPEN_STEPS : 0)) {
			// Index loop: an action may change the selection, never the item list.
			for (unsigned i = 0; i < n; i++)
				this->_items[i].update(input.n == 1);
			return;
		}
		// Closing runs three times as fast as opening, and the test against 3 stops the count at 0
		// instead of letting it pass below.
		if (this->shown)
			this->_counter++;
		else
			this->_counter = this->_counter < 3 ? 0 : this->_counter - 3;

		// Multiplies before dividing to keep precision: 4 items at step 30 give 4 * 30 * 65 / 60 +
		// 15 = 145.
		int h = static_cast<int>(n * this->_counter * ITEM_SPACING / OPEN_STEPS) + 15;

		this->_separator.setTextureRect({47, 0, 47, h});
		this->_separatorBottom.setPosition(840, static_cast<float>(339 + h));
		// On opening, items are revealed from the top: with 4 items the first appears at step 15
		// and the last at step 60.
		for (unsigned i = 0; i < n * this->_counter / OPEN_STEPS; i++)
			this->_items[i].visible = true;
		for (auto &item : this->_items)
			item.update(false);
	}

	void Menu::render() const
	{
		// A closing menu is still drawn until its counter reaches 0.
		if (this->_counter == 0 && !this->shown)
			return;
		game->textureMgr.render(this->_separator);
		game->textureMgr.render(this->_separatorTop);
		game->textureMgr.render(this->_separatorBottom);
		for (auto &item : this->_items)
			item.render();
	}

	unsigned Menu::getSelectedItem() const
	{
		return this->_selected;
	}

	void Menu::setSelectedItem(int index)
	{
		int n = static_cast<int>(this->_items.size());

		// Out-of-range indices wrap both ways: with 4 items, -1 selects 3 and 5 selects 1.
		while (index < 0)
			index += n;
		// The old flag is cleared before the new one is set, so choosing the current item again
		// leaves it selected.
		this->_items[this->_selected].selected = false;
		this->_selected = index % n;
		this->_items[this->_selected].selected = true;
	}
}

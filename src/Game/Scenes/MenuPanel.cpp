/*
 * Draws pause menu panels and fills in the text of their option lines.
 */
#include "Game/Scenes/MenuPanel.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice::PauseMenu
{
	void drawPanel(sf::IntRect box, const std::string &title, const std::vector<std::string> &entries, float firstY, size_t selected)
	{
		auto &screen = *game->screen;

		screen.displayElement(box, sf::Color{80, 80, 80, 192});
		screen.textSize(20);
		screen.fillColor(sf::Color::White);
		screen.displayElement(title, {static_cast<float>(box.left), static_cast<float>(box.top + 5)}, static_cast<float>(box.width), Screen::ALIGN_CENTER);
		// With firstY -315, entry 2 lands at 2 x 25 - 315 = -265. A selected index past the end
		// highlights nothing.
		for (size_t i = 0; i < entries.size(); i++) {
			screen.fillColor(i == selected ? sf::Color::Yellow : sf::Color::White);
			screen.displayElement(entries[i], {static_cast<float>(box.left + 10), 25.f * static_cast<float>(i) + firstY}, 0, Screen::ALIGN_LEFT);
		}
		screen.fillColor(sf::Color::White);
		screen.textSize(30);
	}

	std::string formatOption(std::string format, const std::string &value)
	{
		auto at = format.find("%s");

		// A format without the marker is returned unchanged; a "%s" inside the value is not
		// expanded.
		if (at != std::string::npos)
			format.replace(at, 2, value);
		return format;
	}
}

#ifndef EMBERLATTICE_MENUPANEL_HPP
#define EMBERLATTICE_MENUPANEL_HPP

#include <cstddef>
#include <string>
#include <vector>
#include <SFML/Graphics/Rect.hpp>

namespace Emberlattice::PauseMenu
{
	/// Draws a menu panel in the battle view on game->screen: the box in (80, 80, 80, 192), the title
	/// in white size 20 centred over it 5 pixels down, then one entry every 25 pixels from firstY,
	/// 10 pixels in, the selected one yellow. Leaves the fill white and the text size 30. Main thread.
	void drawPanel(sf::IntRect box, const std::string &title, const std::vector<std::string> &entries, float firstY, size_t selected);
	/// The option line: the format with its first "%s" replaced by the value text.
	std::string formatOption(std::string format, const std::string &value);
}

#endif //EMBERLATTICE_MENUPANEL_HPP

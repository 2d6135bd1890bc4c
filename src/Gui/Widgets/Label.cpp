/*
 * Shows text over one or more lines, measuring it afresh whenever a size is needed, so a new text
 * or font changes an unsized label at once.
 */
#include <algorithm>
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/Label.hpp"

namespace tgui
{
	Label::Label(const sf::String &text) :
		ClickableWidget("Label", std::make_unique<LabelRenderer>()),
		_text(text)
	{
	}

	Label::Ptr Label::create(const sf::String &text)
	{
		return std::make_shared<Label>(text);
	}

	sf::Vector2f Label::getSize() const
	{
		// A size that was set wins, even when the text does not fit.
		if (this->_hasSize())
			return this->_layoutSize();

		Font font = this->getFont();
		float width = 0;
		auto all = Draw::lines(this->_text);

		for (auto &line : all)
			width = std::max(width, Draw::textWidth(line, font, this->getTextSize()));
		return {width + 4, Draw::lineHeight(font, this->getTextSize()) * all.size()};
	}

	void Label::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const LabelRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};

		Draw::rect(target, states, rect, look.getBackgroundColor());
		Draw::borders(target, states, rect, look.getBorders(), look.getBorderColor());
		Draw::lines(target, states, this->_text, this->getFont(), this->getTextSize(), look.getTextColor().orElse(Color(60, 60, 60)), {rect.left + 2, rect.top});
	}

	void Label::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		if (key == "text")
			this->setText(Deserializer::toString(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}

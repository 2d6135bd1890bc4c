/*
 * Shows a texture kept in the renderer rather than in the widget, so the default size and the
 * drawing both follow a texture change.
 */
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/Picture.hpp"

namespace tgui
{
	Picture::Picture(const Texture &texture) :
		ClickableWidget("Picture", std::make_unique<PictureRenderer>())
	{
		// An unset texture leaves the renderer's own value in place.
		if (texture.isSet())
			static_cast<PictureRenderer &>(*Widget::getSharedRenderer()).setTexture(texture);
	}

	Picture::Ptr Picture::create(const Texture &texture)
	{
		return std::make_shared<Picture>(texture);
	}

	sf::Vector2f Picture::getSize() const
	{
		if (this->_hasSize())
			return this->_layoutSize();

		// The image's pixel size is the default: a 64 by 32 image gives {64, 32}.
		sf::Vector2u size = static_cast<const PictureRenderer &>(this->_look()).getTexture().getImageSize();

		return {static_cast<float>(size.x), static_cast<float>(size.y)};
	}

	bool Picture::mouseOnWidget(sf::Vector2f pos) const
	{
		// While the mouse is ignored, no position counts as on the picture, even inside its
		// rectangle.
		return !this->_ignoreMouse && Widget::mouseOnWidget(pos);
	}

	void Picture::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		Draw::texture(target, states, {this->getPosition(), this->getSize()}, static_cast<const PictureRenderer &>(this->_look()).getTexture());
	}

	void Picture::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		if (key == "texture")
			this->getRenderer()->setTexture(Texture(Deserializer::toString(value)));
		else if (key == "ignoremouseevents")
			this->ignoreMouseEvents(Deserializer::toBool(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}

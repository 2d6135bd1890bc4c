#ifndef EMBERLATTICE_TGUI_PICTURE_HPP
#define EMBERLATTICE_TGUI_PICTURE_HPP

#include "Gui/Renderers/PictureRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// An image stretched over the widget; without a size of its own it has the image's size.
	class Picture : public ClickableWidget {
	private:
		bool _ignoreMouse = false;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<Picture>;

		explicit Picture(const Texture &texture = {});
		static Ptr create(const Texture &texture = {});

		/// A picture that ignores the mouse lets presses through to the widgets below it
		void ignoreMouseEvents(bool ignore = true) { this->_ignoreMouse = ignore; }
		bool isIgnoringMouseEvents() const { return this->_ignoreMouse; }
		PictureRenderer *getRenderer() { return static_cast<PictureRenderer *>(Widget::getRenderer()); }
		PictureRenderer *getSharedRenderer() { return static_cast<PictureRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getSize() const override;
		bool mouseOnWidget(sf::Vector2f pos) const override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_PICTURE_HPP

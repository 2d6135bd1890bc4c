#ifndef EMBERLATTICE_TGUI_PICTURERENDERER_HPP
#define EMBERLATTICE_TGUI_PICTURERENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a Picture. Unset colours fall back to the widget's defaults.
	class PictureRenderer : public WidgetRenderer {
	public:
		void setTexture(const Texture &texture) { this->setProperty("Texture", texture); }
		Texture getTexture() const { return this->getTextureProperty("Texture"); }
	};
}

#endif //EMBERLATTICE_TGUI_PICTURERENDERER_HPP

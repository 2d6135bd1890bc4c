#ifndef EMBERLATTICE_TGUI_SLIDERRENDERER_HPP
#define EMBERLATTICE_TGUI_SLIDERRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a Slider. Unset colours fall back to the widget's defaults.
	class SliderRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(TrackColor)
		TGUI_RENDERER_COLOR(TrackColorHover)
		TGUI_RENDERER_COLOR(ThumbColor)
		TGUI_RENDERER_COLOR(ThumbColorHover)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderColorHover)
		/// An image stretched over the track in place of the track colour
		void setTextureTrack(const Texture &texture) { this->setProperty("TextureTrack", texture); }
		Texture getTextureTrack() const { return this->getTextureProperty("TextureTrack"); }
	};
}

#endif //EMBERLATTICE_TGUI_SLIDERRENDERER_HPP

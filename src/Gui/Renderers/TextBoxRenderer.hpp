#ifndef EMBERLATTICE_TGUI_TEXTBOXRENDERER_HPP
#define EMBERLATTICE_TGUI_TEXTBOXRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a TextBox. Unset colours fall back to the widget's defaults.
	class TextBoxRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(CaretColor)
		TGUI_RENDERER_COLOR(BorderColor)
	};
}

#endif //EMBERLATTICE_TGUI_TEXTBOXRENDERER_HPP

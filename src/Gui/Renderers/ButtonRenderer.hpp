#ifndef EMBERLATTICE_TGUI_BUTTONRENDERER_HPP
#define EMBERLATTICE_TGUI_BUTTONRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a Button per state. Unset colours fall back to the widget's defaults.
	class ButtonRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BackgroundColorHover)
		TGUI_RENDERER_COLOR(BackgroundColorDown)
		TGUI_RENDERER_COLOR(BackgroundColorDisabled)
		TGUI_RENDERER_COLOR(BackgroundColorFocused)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderColorHover)
		TGUI_RENDERER_COLOR(BorderColorDown)
		TGUI_RENDERER_COLOR(BorderColorDisabled)
		TGUI_RENDERER_COLOR(BorderColorFocused)
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(TextColorHover)
		TGUI_RENDERER_COLOR(TextColorDown)
		TGUI_RENDERER_COLOR(TextColorDisabled)
		TGUI_RENDERER_COLOR(TextColorFocused)
	};
}

#endif //EMBERLATTICE_TGUI_BUTTONRENDERER_HPP

#ifndef EMBERLATTICE_TGUI_CHECKBOXRENDERER_HPP
#define EMBERLATTICE_TGUI_CHECKBOXRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a CheckBox. Unset colours fall back to the widget's defaults.
	class CheckBoxRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BackgroundColorHover)
		TGUI_RENDERER_COLOR(BackgroundColorDisabled)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderColorHover)
		TGUI_RENDERER_COLOR(CheckColor)
		TGUI_RENDERER_COLOR(CheckColorDisabled)
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(TextColorHover)
		TGUI_RENDERER_COLOR(TextColorDisabled)
	};
}

#endif //EMBERLATTICE_TGUI_CHECKBOXRENDERER_HPP

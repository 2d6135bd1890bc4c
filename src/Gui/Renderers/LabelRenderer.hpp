#ifndef EMBERLATTICE_TGUI_LABELRENDERER_HPP
#define EMBERLATTICE_TGUI_LABELRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of a Label. Unset colours fall back to the widget's defaults.
	class LabelRenderer : public WidgetRenderer {
	public:
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BorderColor)
	};
}

#endif //EMBERLATTICE_TGUI_LABELRENDERER_HPP

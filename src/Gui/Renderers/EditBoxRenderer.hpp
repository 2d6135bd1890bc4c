/*
 * Declares the colours an EditBox can be given, one macro line for each, on top of what
 * WidgetRenderer provides.
 */
#ifndef EMBERLATTICE_TGUI_EDITBOXRENDERER_HPP
#define EMBERLATTICE_TGUI_EDITBOXRENDERER_HPP

#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	/// Properties of the look of an EditBox. Unset colours fall back to the widget's defaults.
	class EditBoxRenderer : public WidgetRenderer {
	public:
		// The variants differ by part: background and border have hover, disabled and focused
		// colours, TextColor has only a disabled one, and the caret has none.
		TGUI_RENDERER_COLOR(BackgroundColor)
		TGUI_RENDERER_COLOR(BackgroundColorHover)
		TGUI_RENDERER_COLOR(BackgroundColorDisabled)
		TGUI_RENDERER_COLOR(BackgroundColorFocused)
		TGUI_RENDERER_COLOR(TextColor)
		TGUI_RENDERER_COLOR(TextColorDisabled)
		TGUI_RENDERER_COLOR(SelectedTextColor)
		TGUI_RENDERER_COLOR(SelectedTextBackgroundColor)
		TGUI_RENDERER_COLOR(DefaultTextColor)
		TGUI_RENDERER_COLOR(CaretColor)
		TGUI_RENDERER_COLOR(BorderColor)
		TGUI_RENDERER_COLOR(BorderColorHover)
		TGUI_RENDERER_COLOR(BorderColorDisabled)
		TGUI_RENDERER_COLOR(BorderColorFocused)
	};
}

#endif //EMBERLATTICE_TGUI_EDITBOXRENDERER_HPP

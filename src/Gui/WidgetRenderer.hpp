#ifndef EMBERLATTICE_TGUI_WIDGETRENDERER_HPP
#define EMBERLATTICE_TGUI_WIDGETRENDERER_HPP

#include <memory>
#include <string>
#include "Gui/RendererData.hpp"

/// Declares the setter and getter of a colour property of a renderer
#define TGUI_RENDERER_COLOR(NAME) \
	void set##NAME(const tgui::Color &color) { this->setProperty(#NAME, color); } \
	tgui::Color get##NAME() const { return this->getColorProperty(#NAME); }

namespace tgui
{
	/// Typed access to a widget's renderer data. Property names are case-insensitive.
	class WidgetRenderer {
	private:
		std::shared_ptr<RendererData> _data = std::make_shared<RendererData>();

	public:
		virtual ~WidgetRenderer() = default;

		/// Shares the data (changes made through either side are seen by both)
		void setData(std::shared_ptr<RendererData> data);
		const std::shared_ptr<RendererData> &getData() const { return this->_data; }

		void setProperty(const std::string &name, RendererData::Value value);
		/// The property, or std::monostate when absent
		RendererData::Value getProperty(const std::string &name) const;

		/// The colour, unset when absent; a text value is parsed
		Color getColorProperty(const std::string &name) const;
		float getNumberProperty(const std::string &name, float fallback) const;
		Borders getBordersProperty(const std::string &name) const;
		Texture getTextureProperty(const std::string &name) const;
		/// The nested renderer, null when absent
		std::shared_ptr<RendererData> getSectionProperty(const std::string &name) const;

		void setBorders(const Borders &borders) { this->setProperty("Borders", borders); }
		Borders getBorders() const { return this->getBordersProperty("Borders"); }
	};
}

#endif //EMBERLATTICE_TGUI_WIDGETRENDERER_HPP

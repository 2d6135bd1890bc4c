#ifndef EMBERLATTICE_TGUI_RENDERERDATA_HPP
#define EMBERLATTICE_TGUI_RENDERERDATA_HPP

#include <map>
#include <memory>
#include <string>
#include <variant>
#include "Gui/Borders.hpp"
#include "Gui/Color.hpp"
#include "Gui/Texture.hpp"

namespace tgui
{
	struct DataNode;

	/// The look of a widget: named properties, shared by the widgets (and the theme) that use it.
	struct RendererData {
		/// A property: nothing, a colour, a number, borders, a texture, a text or a nested renderer
		using Value = std::variant<std::monostate, Color, float, Borders, Texture, std::string, std::shared_ptr<RendererData>>;

		/// Keys are lower case
		std::map<std::string, Value> properties;

		/// A copy that shares nothing with this one at its first level
		std::shared_ptr<RendererData> clone() const { return std::make_shared<RendererData>(*this); }

		/// Builds the data of a "Renderer" section. The value's kind follows the key: "...Color" is a colour,
		/// "Borders" and "Padding" are borders, "Texture..." an image path relative to baseDir; a nested section
		/// or "&Name" (a section of `references`) is a nested renderer; the rest are numbers or texts.
		/// Errors throw tgui::Exception "source:line: reason".
		static std::shared_ptr<RendererData> fromNode(const DataNode &node, const std::string &source,
			const std::string &baseDir, const std::map<std::string, std::shared_ptr<RendererData>> &references);
	};
}

#endif //EMBERLATTICE_TGUI_RENDERERDATA_HPP
